#pragma once
// Input recordings for bug reports. A recording holds what the run started from (the seed, the
// screen, the save file and settings it began with, the game's version, the language and the
// options that shape the run), the pointer state and keys of every frame as the game saw them, and
// per map that ended a check value of the game's state. Replaying it feeds the frames back through
// the scripted input from that same start, and compares each map's end with the recorded one: the
// first difference ends the replay. The file is JSON:
//   {"version": 2, "game": "0.1", "seed": 7,
//    "options": {"maps": 4, "botSkill": 0.5, "autoplay": true, "autoplayAds": "decline",
//                "autoplayFail": 0, "screen": [w, h], "lang": "en", "clock": "fixed", "ended": "maps"},
//    "start": {"save": "<save.json as it was, or null>", "settings": "<settings.json, or null>"},
//    "maps": [{"frame": 1234, "level": 1, "gold": 40, "check": "9f3a12bc"}, ...],
//    "frames": [[held, x, y], [held, x, y, ["Escape"]], ...]}
// Version 1 files (frames and options only) are still read; they start from an empty save.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/ScriptedInput.h"

// The state at the end of one map, as kept in a recording.
struct MapCheck {
    long long frame = 0;
    int level = 0;
    int gold = 0;
    std::string check;  // 8 hex digits over the game's state

    bool operator==(const MapCheck&) const = default;
};

struct RecordedRun {
    int version = 2;
    std::string gameVersion;
    std::uint64_t seed = 1;
    bool autoplay = false;
    int maps = 0;
    float botSkill = 0.5f;
    std::string autoplayAds = "decline";
    int autoplayFail = 0;
    int screenWidth = 0, screenHeight = 0;
    std::string lang;           // "en" or "cn"
    bool realClock = false;     // frames of the wall clock's length (a window without --virtual-clock)
    std::string ended;          // "frames" (--frames), "maps" (the bot's --maps) or "stopped"
    std::optional<std::string> startSave, startSettings;  // the files' text; none: there was none
    std::vector<MapCheck> checks;
    std::vector<platform::ScriptedInput::Frame> frames;

    std::string ToJson() const;
    // False (with `error` set) when the text is not a recording.
    static bool FromJson(const std::string& text, RecordedRun& out, std::string& error);
};

// The check of the game's state now (the save's level and gold, the run's maps and failures, the
// game state, the segment and its score, the board's place), after the map that just ended.
MapCheck CheckNow(long long frame);

class InputRecorder : public platform::EngineService {
public:
    InputRecorder();
    ~InputRecorder() override;
    RecordedRun run;
    // Writes the recording; false when the file cannot be written (logged).
    bool Write(const std::string& path) const;

private:
    platform::Engine* engine_;
    int hook_ = -1;
};

// Queues every recorded frame on the scripted input; the frames play one a frame from the next.
void StartReplay(const RecordedRun& run);

// Follows a replay map by map: Mapped() at each map's end, Frame() at every frame's end. Both
// return the line that says how the run left the recording, or an empty text while it follows.
class ReplayFollower {
public:
    explicit ReplayFollower(const RecordedRun& run) : run_(run) {}
    std::string Mapped(const MapCheck& now);
    std::string Frame(long long frame) const;
    // At the end of the replay: the maps the recording has and the replay did not reach.
    std::string Finished(long long frame) const;
    int mapsMatched() const { return next_; }

private:
    const RecordedRun& run_;
    int next_ = 0;
};
