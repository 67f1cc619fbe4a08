/*
 * Stores a run's input as JSON text, reads it back, and compares a replay with it map by map.
 * InputRecorder adds one row to its run per Input phase and Write saves the run through ToJson;
 * FromJson rebuilds it and StartReplay queues its frames in ScriptedInput. CheckNow condenses the
 * game's state at one frame into a MapCheck, and ReplayFollower holds such checks against the
 * recorded ones in order. Its next_ is the index of the next recorded map, moved on by Mapped
 * alone. The follower's methods return an empty string when there is nothing to report.
 */
#include "bot/Replay.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/RoleData.h"
#include "flow/MainController.h"
#include "flow/RunStatus.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/storage/Files.h"

namespace {

// A missing text becomes null rather than "", so that an empty text and no text stay apart when
// ReadTextOrNull reads them back.
nlohmann::ordered_json TextOrNull(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

std::optional<std::string> ReadTextOrNull(const nlohmann::json& j, const char* key) {
    // The contains test has to come first: operator[] on a const json is undefined for a missing
    // key. A value that is neither null nor a string makes get throw, which FromJson turns into
    // its error text.
    if (!j.contains(key) || j[key].is_null()) return std::nullopt;
    return j[key].get<std::string>();
}

// FNV-1a, 32 bits: a short value that changes with any byte of the state's text.
std::string Fnv1a(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        // Without the cast, a byte such as 0xE9 would be widened to 0xFFFFFFE9 where char is
        // signed, and the hash would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return fmt::format("{:08x}", h);
}

}  // namespace

std::string RecordedRun::ToJson() const {
    nlohmann::ordered_json j;
    j["version"] = 2;
    j["game"] = gameVersion;
    j["seed"] = seed;
    j["options"] = {{"maps", maps},
                    {"botSkill", botSkill},
                    {"autoplay", autoplay},
                    {"autoplayAds", autoplayAds},
                    {"autoplayFail", autoplayFail},
                    {"screen", {screenWidth, screenHeight}},
                    {"lang", lang},
                    {"clock", realClock ? "real" : "fixed"},
                    {"ended", ended}};
    j["start"] = {{"save", TextOrNull(startSave)}, {"settings", TextOrNull(startSettings)}};
    // This local array hides the member maps from here on; the options above have already written
    // the member.
    nlohmann::ordered_json maps = nlohmann::ordered_json::array();
    for (const MapCheck& c : checks)
        maps.push_back({{"frame", c.frame}, {"level", c.level}, {"gold", c.gold}, {"check", c.check}});
    j["maps"] = std::move(maps);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& f : frames) {
        // A held pointer at (100, 200) with no keys gives [1,100.0,200.0]; the fourth element
        // exists only when keys are down. Floats widen to double exactly and are printed so that
        // they read back to the same value, so positions survive the round trip unchanged.
        nlohmann::ordered_json row = {f.held ? 1 : 0, f.position.x, f.position.y};
        if (!f.keys.empty()) row.push_back(f.keys);
        list.push_back(std::move(row));
    }
    j["frames"] = std::move(list);
    return j.dump();
}

namespace {

// A number of the recording within [lo, hi]; throws (as a bad frame) otherwise. Converting a value
// out of the target's range would be undefined, so it is checked before.
double Number(const nlohmann::json& v, double lo, double hi, const char* what) {
    if (!v.is_number()) throw std::runtime_error(std::string(what) + " is not a number");
    const double d = v.get<double>();
    // Written as a negated test so that a NaN, which fails both comparisons, is refused as well.
    if (!(d >= lo && d <= hi)) throw std::runtime_error(std::string(what) + " is out of range");
    return d;
}

// Pointer positions are screen pixels; far beyond any screen is no recording.
constexpr double kMaxPixels = 1e7;

}  // namespace

bool RecordedRun::FromJson(const std::string& text, RecordedRun& out, std::string& error) {
    // With exceptions off, malformed text gives a discarded value that is not an object, so it
    // ends in the version error below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // The version is read only when it is a small whole number: any other value is no recording
    // (reading it as an int would throw outside the check below, or convert out of range).
    const bool versioned = j.is_object() && j.contains("version") && j["version"].is_number_integer();
    const std::int64_t version = versioned ? j["version"].get<std::int64_t>() : 0;
    if ((version != 1 && version != 2) || !j.contains("frames") || !j["frames"].is_array()) {
        error = "not an input recording (version 1 or 2 with frames)";
        return false;
    }
    try {
        // From here on a failure leaves out partly filled, so its content counts only when true is
        // returned.
        out = RecordedRun{};
        out.version = static_cast<int>(version);
        out.gameVersion = j.value("game", std::string());
        // Checked before the read because value() would convert silently: -1 would turn into
        // 18446744073709551615 and 1.5 into 1. A recording without a seed gets 1.
        if (j.contains("seed") && !j["seed"].is_number_unsigned() &&
            !(j["seed"].is_number_integer() && j["seed"].get<std::int64_t>() >= 0))
            throw std::runtime_error("seed is not a whole number of 0 or more");
        out.seed = j.value("seed", std::uint64_t{1});
        const nlohmann::json& o = j.value("options", nlohmann::json::object());
        out.maps = o.contains("maps") ? static_cast<int>(Number(o["maps"], 0, 1e6, "maps")) : 0;
        out.botSkill = o.contains("botSkill") ? static_cast<float>(Number(o["botSkill"], 0, 1, "botSkill")) : 0.5f;
        // Version 1 files ran the bot whenever they counted maps.
        out.autoplay = o.value("autoplay", out.maps > 0);
        out.autoplayAds = o.value("autoplayAds", std::string("decline"));
        out.autoplayFail =
            o.contains("autoplayFail") ? static_cast<int>(Number(o["autoplayFail"], 0, 1e6, "autoplayFail")) : 0;
        out.lang = o.value("lang", std::string());
        out.realClock = o.value("clock", std::string("fixed")) == "real";
        out.ended = o.value("ended", std::string(out.maps > 0 ? "maps" : "frames"));
        if (o.contains("screen") && o["screen"].is_array() && o["screen"].size() == 2) {
            out.screenWidth = static_cast<int>(Number(o["screen"][0], 0, 65535, "screen width"));
            out.screenHeight = static_cast<int>(Number(o["screen"][1], 0, 65535, "screen height"));
        }
        if (out.autoplayAds != "accept" && out.autoplayAds != "decline") {
            error = "bad options: autoplayAds is " + out.autoplayAds;
            return false;
        }
        // Number only keeps the conversion to int in range; the limit on the size is this one. A
        // width of 20000 passes Number and is refused here with the size in the message, while
        // 70000 has already thrown.
        if (out.screenWidth < 0 || out.screenHeight < 0 || out.screenWidth > 16384 || out.screenHeight > 16384) {
            error = "bad options: the screen is " + std::to_string(out.screenWidth) + "x" +
                    std::to_string(out.screenHeight);
            return false;
        }
        if (j.contains("start") && j["start"].is_object()) {
            out.startSave = ReadTextOrNull(j["start"], "save");
            out.startSettings = ReadTextOrNull(j["start"], "settings");
        }
        if (j.contains("maps"))
            for (const nlohmann::json& m : j.at("maps"))
                out.checks.push_back({static_cast<long long>(Number(m.at("frame"), 0, 1e15, "map frame")),
                                      static_cast<int>(Number(m.at("level"), 0, 2147483647.0, "map level")),
                                      static_cast<int>(Number(m.at("gold"), -2147483648.0, 2147483647.0, "map gold")),
                                      m.at("check").get<std::string>()});
        // A row that is too short or not an array makes at() throw, so one bad row refuses the
        // whole recording.
        for (const nlohmann::json& row : j["frames"]) {
            platform::ScriptedInput::Frame f;
            f.held = Number(row.at(0), -kMaxPixels, kMaxPixels, "held") != 0;
            f.position = {static_cast<float>(Number(row.at(1), -kMaxPixels, kMaxPixels, "x")),
                          static_cast<float>(Number(row.at(2), -kMaxPixels, kMaxPixels, "y"))};
            if (row.size() > 3) f.keys = row.at(3).get<std::set<std::string>>();
            out.frames.push_back(std::move(f));
        }
    } catch (const std::exception& e) {
        error = std::string("bad recording data: ") + e.what();
        return false;
    }
    return true;
}

MapCheck CheckNow(long long frame) {
    MapCheck c;
    c.frame = frame;
    const RoleDataContainer& data = RoleData::Instance().Data;
    c.level = data.CurrentLevel();
    c.gold = RoleData::Instance().wallet().Total();
    // The layout of this text is part of the recording format: adding, dropping or reordering a
    // value changes the hash, and checks recorded earlier no longer match.
    std::string state = fmt::format("{} {} {} {}", frame, c.level, c.gold, data.CurrentSkin);
    const RunStatus& run = RunStatus::Get();
    state += fmt::format(" {} {}", run.mapsCompleted, run.failures);
    if (MainController* main = MainController::Instance())
        state += fmt::format(" {} {} {}", GameStateName(main->CurrentState()), main->Level(), main->levelScore);
    if (platform::GameObject* board = platform::GameObject::Find("Player")) {
        const auto p = board->transform()->position();
        // Four decimals set the tolerance: 1.00001 and 1.00004 both print as 1.0000, while 1.0001
        // gives another hash.
        state += fmt::format(" {:.4f} {:.4f} {:.4f}", p.x, p.y, p.z);
    }
    c.check = Fnv1a(state);
    return c;
}

// To be called once for each map that ends. The index moves on even after a mismatch, so the next
// map is still compared with its own record. With three recorded maps, a fourth call has index 3
// and reports map 4 as one too many.
std::string ReplayFollower::Mapped(const MapCheck& now) {
    const int index = next_++;
    if (index >= static_cast<int>(run_.checks.size()))
        return fmt::format("map {} ended at frame {} (level {}, {} gold), but the recording ends after {} maps",
                           index + 1, now.frame, now.level, now.gold, run_.checks.size());
    const MapCheck& want = run_.checks[static_cast<std::size_t>(index)];
    if (now == want) return {};
    return fmt::format(
        "map {} ended at frame {} with level {}, {} gold (check {}); the recording has frame {}, level {}, "
        "{} gold (check {})",
        index + 1, now.frame, now.level, now.gold, now.check, want.frame, want.level, want.gold, want.check);
}

std::string ReplayFollower::Frame(long long frame) const {
    if (next_ >= static_cast<int>(run_.checks.size())) return {};
    const MapCheck& want = run_.checks[static_cast<std::size_t>(next_)];
    // The recorded frame itself is still in time: for a map recorded at frame 500, the report
    // starts at 501 if Mapped has not moved on by then, and repeats on each later call until it
    // does.
    if (frame <= want.frame) return {};
    return fmt::format("map {} ended at frame {} in the recording (level {}, {} gold), not in the replay",
                       next_ + 1, want.frame, want.level, want.gold);
}

// Reports a replay that stopped early: after two Mapped calls against three records, it names map
// 3 as the one not reached.
std::string ReplayFollower::Finished(long long frame) const {
    if (next_ >= static_cast<int>(run_.checks.size())) return {};
    const MapCheck& want = run_.checks[static_cast<std::size_t>(next_)];
    return fmt::format(
        "the replay ended at frame {} after {} maps; the recording has {} (map {} ended at frame {})", frame,
        next_, run_.checks.size(), next_ + 1, want.frame);
}

InputRecorder::InputRecorder() : engine_(&platform::Engine::Current()) {
    // After the scripted input fed this frame: what the game sees is what is kept.
    hook_ = engine_->AddHook(
        platform::Phase::Input,
        [this] {
            run.frames.push_back({platform::Input::GetMouseButton(0), platform::Input::mousePosition(),
                                  platform::Input::KeysDown()});
        },
        -500);
}

InputRecorder::~InputRecorder() {
    // The hook's lambda holds this, so it must go before run does; otherwise the next Input phase
    // would append to a destroyed object.
    if (engine_) engine_->RemoveHook(hook_);
}

// The hook adds to run.frames only; the options and checks written are whatever run holds at the
// time of the call.
bool InputRecorder::Write(const std::string& path) const {
    if (!platform::Files::WriteAllText(path, run.ToJson())) {
        platform::Log::Error("record: cannot write the input recording {}", path);
        return false;
    }
    platform::Log::Info("record: {} frames and {} maps written to {}", run.frames.size(), run.checks.size(), path);
    return true;
}

void StartReplay(const RecordedRun& run) {
    auto& input = platform::Engine::Current().Service<platform::ScriptedInput>();
    // Input still queued would play ahead of the recording and shift its rows to later frames.
    // Only the frames are used here; the seed, options and starting texts of the run are not
    // applied.
    input.ClearQueue();
    input.Queue(run.frames);
    platform::Log::Info("replay: {} recorded frames queued", run.frames.size());
}
