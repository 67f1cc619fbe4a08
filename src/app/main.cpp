// pushrun: the game's executable. Windowed by default; --headless runs without window, GPU or
// sound on a virtual clock, as tests and bots do.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"

namespace {

struct AppOptions {
    bool headless = false;
    long long frames = 0;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string resources;
    std::string logFile;
    bool mute = false;
};

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pushrun";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pushrun";
    return "pushrun-data";
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions opt;
    CLI::App app{"Pushrun: steer the pusher board, shove the balls into the goal."};
    app.add_flag("--headless", opt.headless, "Run without window, GPU or sound, on a virtual clock");
    app.add_option("--frames", opt.frames, "Stop after N frames (0 runs until the window closes)");
    app.add_option("--seed", opt.seed, "Seed of the random source");
    app.add_option("--data-dir", opt.dataDir, "The persistent data folder (save file, settings)");
    app.add_option("--resources", opt.resources, "The folder of text resources");
    app.add_option("--log-file", opt.logFile, "Also write the debug log to this file");
    app.add_flag("--mute", opt.mute, "Start with all sound silenced (master volume 0)");
    CLI11_PARSE(app, argc, argv);

    using namespace platform;
    if (!opt.logFile.empty()) Log::SetFile(opt.logFile);
    if (!opt.resources.empty()) Resources::SetRoot(opt.resources);
    if (opt.dataDir.empty()) opt.dataDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(opt.dataDir, ec);
    if (ec) Log::Error("cannot create the data folder {}: {}", opt.dataDir, ec.message());
    Random::Seed(opt.seed);

    if (opt.mute) {
        AudioSystem::SetStartMasterVolume(0.0f);
        Log::Info("audio: muted from the command line");
    }

    EngineOptions eo;
    eo.headless = opt.headless;
    eo.dataDir = opt.dataDir;
    Engine engine(eo);
    Log::Info("pushrun starting ({}, seed {}, data in {})", opt.headless ? "headless" : "windowed", opt.seed,
              opt.dataDir);

    const long long ran = engine.Run(opt.frames);
    Log::Info("pushrun stopped after {} frames", ran);
    return 0;
}
