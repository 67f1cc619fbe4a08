#include "bot/Replay.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"

std::string RecordedRun::ToJson() const {
    nlohmann::ordered_json j;
    j["version"] = 1;
    j["seed"] = seed;
    j["options"] = {{"maps", maps}, {"botSkill", botSkill}, {"screen", {screenWidth, screenHeight}}};
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& f : frames) {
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
    if (!(d >= lo && d <= hi)) throw std::runtime_error(std::string(what) + " is out of range");
    return d;
}

// Pointer positions are screen pixels; far beyond any screen is no recording.
constexpr double kMaxPixels = 1e7;

}  // namespace

bool RecordedRun::FromJson(const std::string& text, RecordedRun& out, std::string& error) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    const bool versionOne = j.is_object() && j.contains("version") && j["version"].is_number_integer() &&
                            j["version"].get<std::int64_t>() == 1;
    if (!versionOne || !j.contains("frames") || !j["frames"].is_array()) {
        error = "not an input recording (version 1 with frames)";
        return false;
    }
    try {
        if (j.contains("seed") && !j["seed"].is_number_unsigned() &&
            !(j["seed"].is_number_integer() && j["seed"].get<std::int64_t>() >= 0))
            throw std::runtime_error("seed is not a whole number of 0 or more");
        out.seed = j.value("seed", std::uint64_t{1});
        const nlohmann::json& o = j.value("options", nlohmann::json::object());
        out.maps = o.contains("maps") ? static_cast<int>(Number(o["maps"], 0, 1e6, "maps")) : 0;
        out.botSkill = o.contains("botSkill") ? static_cast<float>(Number(o["botSkill"], 0, 1, "botSkill")) : 0.5f;
        if (o.contains("screen") && o["screen"].is_array() && o["screen"].size() == 2) {
            out.screenWidth = static_cast<int>(Number(o["screen"][0], 0, 65535, "screen width"));
            out.screenHeight = static_cast<int>(Number(o["screen"][1], 0, 65535, "screen height"));
        }
        out.frames.clear();
        for (const nlohmann::json& row : j["frames"]) {
            platform::ScriptedInput::Frame f;
            f.held = Number(row.at(0), -kMaxPixels, kMaxPixels, "held") != 0;
            f.position = {static_cast<float>(Number(row.at(1), -kMaxPixels, kMaxPixels, "x")),
                          static_cast<float>(Number(row.at(2), -kMaxPixels, kMaxPixels, "y"))};
            if (row.size() > 3) f.keys = row.at(3).get<std::set<std::string>>();
            out.frames.push_back(std::move(f));
        }
    } catch (const std::exception& e) {
        error = std::string("bad frame data: ") + e.what();
        return false;
    }
    return true;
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
    if (engine_) engine_->RemoveHook(hook_);
}

bool InputRecorder::Write(const std::string& path) const {
    RecordedRun copy = run;
    copy.screenWidth = platform::Screen::width();
    copy.screenHeight = platform::Screen::height();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << copy.ToJson();
    out.close();
    if (!out) {
        platform::Log::Error("record: cannot write the input recording {}", path);
        return false;
    }
    platform::Log::Info("record: {} frames written to {}", copy.frames.size(), path);
    return true;
}

void StartReplay(const RecordedRun& run) {
    auto& input = platform::Engine::Current().Service<platform::ScriptedInput>();
    input.ClearQueue();
    input.Queue(run.frames);
    platform::Log::Info("replay: {} recorded frames queued", run.frames.size());
}
