#pragma once
// Input recordings for bug reports. InputRecorder writes, when the run ends, the pointer state and
// the keys of every frame as the game saw them, with the seed and the options that shape the run;
// InputReplay feeds such a file back through the scripted input, frame by frame, so the run takes
// the same course and ends in the same state. The file is JSON:
//   {"version": 1, "seed": 1, "options": {"maps": 4, "botSkill": 0.5, "screen": [w, h]},
//    "frames": [[held, x, y], [held, x, y, ["Escape"]], ...]}
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/ScriptedInput.h"

struct RecordedRun {
    std::uint64_t seed = 1;
    int maps = 0;
    float botSkill = 0.5f;
    int screenWidth = 0, screenHeight = 0;
    std::vector<platform::ScriptedInput::Frame> frames;

    std::string ToJson() const;
    // False (with `error` set) when the text is not a recording.
    static bool FromJson(const std::string& text, RecordedRun& out, std::string& error);
};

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
