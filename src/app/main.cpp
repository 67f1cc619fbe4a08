// pushrun: the game's executable. Windowed by default; --headless runs without window, GPU or
// sound on a virtual clock, as tests and bots do.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

#include "content/GameScene.h"
#include "flow/RunStatus.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/render/DemoScene.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "services/config/GameConfigManager.h"

namespace {

struct AppOptions {
    bool headless = false;
    long long frames = 0;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string resources;
    std::string logFile;
    // Window and rendering.
    bool portrait = false;
    std::string screenshot;
    bool stats = false;
    bool mute = false;
    std::string configUrl;
    std::string statusFile;
};

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pushrun";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/pushrun";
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
    app.add_flag("--portrait", opt.portrait, "Open a 720x1280 window, as a phone held upright");
    app.add_option("--screenshot", opt.screenshot, "Write a PNG of the last frame to FILE when the run ends");
    app.add_flag("--stats", opt.stats, "Print frame statistics (draw calls, triangles, frame time)");
    app.add_flag("--mute", opt.mute, "Start with all sound silenced (master volume 0)");
    app.add_option("--config-url", opt.configUrl,
                   "Fetch the remote configuration from this address pattern ({0} version, {1} time in ms)");
    app.add_option("--status-file", opt.statusFile, "Write the run's state as JSON to FILE when it ends");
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

    if (!opt.configUrl.empty()) GameConfigManager::SetConfigUrlOverride(opt.configUrl);

    EngineOptions eo;
    eo.headless = opt.headless;
    eo.dataDir = opt.dataDir;
    Engine engine(eo);
    BuildGameScene();
    Log::Info("pushrun starting ({}, seed {}, data in {})", opt.headless ? "headless" : "windowed", opt.seed,
              opt.dataDir);

    // ---- window ----
    Window* window = nullptr;
    if (!opt.headless) {
        window = &engine.Service<Window>();
        WindowOptions wo;
        if (opt.portrait) std::swap(wo.width, wo.height);
        if (!window->Open(wo)) return 1;
    } else if (!opt.screenshot.empty()) {
        Log::Error(
            "--screenshot needs a window; run without --headless (SDL_VIDEODRIVER=offscreen needs no "
            "display)");
        return 2;
    }
    // ---- end window ----

    // ---- demo scenery: lit shapes on a plane, shown in the window until the track is built ----
    if (window) BuildDemoScene();

    // ---- frame statistics ----
    RenderStats total;
    long long statFrames = 0;
    if (opt.stats && window) {
        engine.AddHook(Phase::EndOfFrame, [&] {
            Graphics* g = Graphics::Current();
            if (!g) return;
            const RenderStats& s = g->stats();
            total.drawCalls += s.drawCalls;
            total.triangles += s.triangles;
            total.frameTimeMs += s.frameTimeMs;
            total.renderCpuMs += s.renderCpuMs;
            if (++statFrames % 120 == 0)
                Log::Info(
                    "stats: frame {:.2f} ms, 3D pass {:.2f} ms, {} draw calls, {} triangles, {} renderers",
                    s.frameTimeMs, s.renderCpuMs, s.drawCalls, s.triangles, s.renderers);
        });
    }

    if (!opt.statusFile.empty()) RunStatus::StopOnSignals(engine);
    const long long ran = engine.Run(opt.frames);
    if (!opt.statusFile.empty()) RunStatus::Write(opt.statusFile, ran, opt.seed);

    if (!opt.screenshot.empty()) {
        auto shot = Graphics::Current() ? Graphics::Current()->CaptureScreen() : nullptr;
        if (!shot || !ImageConversion::WritePNG(opt.screenshot, *shot)) {
            Log::Error("no screenshot written to {}", opt.screenshot);
            return 1;
        }
        Log::Info("screenshot of frame {} written to {}", ran, opt.screenshot);
    }
    if (opt.stats && statFrames > 0)
        Log::Info(
            "stats over {} frames: frame {:.2f} ms, 3D pass {:.2f} ms, {:.1f} draw calls, {:.0f} triangles",
            statFrames, total.frameTimeMs / statFrames, total.renderCpuMs / statFrames,
            static_cast<double>(total.drawCalls) / statFrames,
            static_cast<double>(total.triangles) / statFrames);
    Log::Info("pushrun stopped after {} frames", ran);
    return 0;
}
