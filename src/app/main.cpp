// pushrun: the game's executable. Windowed by default; --headless runs without window, GPU or
// sound on a virtual clock, as tests and bots do.
//
// Adding an option: a field in app::AppOptions and a line in app::AddOptions (src/app/Options.*),
// then its use below in the section it belongs to. Whatever must be written when the run ends
// (however it ends: frame count, window closed, SIGINT/SIGTERM) goes into `atStop`.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Stop.h"
#include "balance/Balance.h"
#include "bot/Autoplay.h"
#include "bot/Replay.h"
#include "content/GameScene.h"
#include "content/track/TrackContent.h"
#include "content/ui/ShotRecorder.h"
#include "content/ui/UiDump.h"
#include "flow/RunStatus.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/storage/Files.h"
#include "services/config/GameConfigManager.h"

#ifndef PUSHRUN_VERSION
#define PUSHRUN_VERSION "0"
#endif

namespace {

RecordedRun replay;  // the recording given with --replay

// The engine, the scene and the frame loop; returns the exit code and the frames run in `ran`. The
// scene is gone when it returns, so that the run's last log line comes after everything it wrote.
int Play(const app::AppOptions& opt, long long& ran) {
    using namespace platform;
    if (!opt.configUrl.empty()) GameConfigManager::SetConfigUrlOverride(opt.configUrl);

    // ---- engine and scene ----
    EngineOptions eo;
    eo.headless = opt.headless;
    eo.dataDir = opt.dataDir;
    Engine engine(eo);
    Log::Info("pushrun {} starting ({}, seed {}, data folder {}, resources {})", PUSHRUN_VERSION,
              opt.headless ? "headless" : (opt.virtualClock ? "windowed, virtual clock" : "windowed"),
              opt.seed, opt.dataDir, opt.resources);
    if (opt.virtualClock && !opt.headless) {
        // The frame count as the clock: every frame is exactly one frame time long.
        const double frameTime = eo.frameTime;
        engine.SetClock([frameTime] { return static_cast<double>(Time::frameCount()) * frameTime; });
    }
    BuildGameScene();
    if (opt.autoplay) {
        Autoplay& bot = Autoplay::Start(opt.maps);
        bot.SetSkill(opt.botSkill, opt.seed);
        bot.observeOnly = !opt.replayFile.empty();
        bot.acceptAds = opt.autoplayAds == "accept";
        bot.failLevel = opt.autoplayFail;
        RunStatus::Get().autoplay = [&bot] { return bot.StatusJson(); };
    }
    if (!opt.replayFile.empty()) StartReplay(replay);
    InputRecorder* recorder = nullptr;
    if (!opt.recordFile.empty()) {
        recorder = &engine.Service<InputRecorder>();
        recorder->run.seed = opt.seed;
        recorder->run.maps = opt.autoplay ? opt.maps : 0;
        recorder->run.botSkill = opt.botSkill;
    }

    // Run at the end of the run, in order, with the number of frames run.
    std::vector<std::function<void(long long)>> atStop;
    int exitCode = 0;
    if (recorder)
        atStop.push_back([&](long long) {
            if (!recorder->Write(opt.recordFile)) exitCode = 1;
        });
    if (!opt.statusFile.empty())
        atStop.push_back([&](long long frames) {
            if (!RunStatus::Write(opt.statusFile, frames, opt.seed)) exitCode = 1;
        });

    if (!opt.statusFile.empty() && opt.statusEvery > 0) {
        // Written quietly: a watchdog reads it while the run goes on, one line per write would drown
        // the log.
        engine.AddHook(Phase::EndOfFrame, [&opt] {
            if (Time::frameCount() % opt.statusEvery == 0)
                Files::WriteAllText(opt.statusFile, RunStatus::ToJson(Time::frameCount(), opt.seed));
        });
    }

    // ---- window ----
    Window* window = nullptr;
    if (!opt.headless) {
        window = &engine.Service<Window>();
        WindowOptions wo;
        if (opt.portrait) std::swap(wo.width, wo.height);
        if (!window->Open(wo)) return 1;
    }
    // ---- end window ----
    Screen::SetSafeInsets({opt.safeArea[0], opt.safeArea[1], opt.safeArea[2], opt.safeArea[3]});
    if (const ScreenInsets in = Screen::safeInsets();
        in.left != opt.safeArea[0] || in.top != opt.safeArea[1] || in.right != opt.safeArea[2] ||
        in.bottom != opt.safeArea[3])
        Log::Warning("--safe-area: insets that leave less than half of the {}x{} window are ignored",
                     Screen::width(), Screen::height());
    if (!opt.uiDump.empty() && !StartUiDump(opt.uiDump)) return 1;

    // ---- track preview: a map with its start piece in place of the game's view ----
    if (opt.trackPreview > 0) BuildTrackPreview(opt.trackPreview);
    if (!opt.shots.empty()) {
        if (window) {
            StartScreenShots(opt.shots);
        } else {
            Log::Error("--shots needs a window; run without --headless");
        }
    }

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
        atStop.push_back([&](long long) {
            if (statFrames == 0) return;
            Log::Info(
                "stats over {} frames: frame {:.2f} ms, 3D pass {:.2f} ms, {:.1f} draw calls, {:.0f} "
                "triangles",
                statFrames, total.frameTimeMs / statFrames, total.renderCpuMs / statFrames,
                static_cast<double>(total.drawCalls) / statFrames,
                static_cast<double>(total.triangles) / statFrames);
        });
    }

    // ---- screenshot ----
    if (!opt.screenshot.empty()) {
        atStop.push_back([&](long long frames) {
            auto shot = Graphics::Current() ? Graphics::Current()->CaptureScreen() : nullptr;
            if (!shot || !ImageConversion::WritePNG(opt.screenshot, *shot)) {
                Log::Error("no screenshot written to {}", opt.screenshot);
                exitCode = 1;
                return;
            }
            Log::Info("screenshot of frame {} written to {}", frames, opt.screenshot);
        });
    }

    // ---- run ----
    // A stop signal is looked at after everything else of the frame ran.
    engine.AddHook(
        Phase::EndOfFrame,
        [&engine] {
            if (app::StopRequested()) engine.RequestQuit();
        },
        1 << 30);
#ifdef __EMSCRIPTEN__
    // In a page the run's state goes to the browser console twice a second, as a "status: {...}"
    // line (the same object as the status file), for the page test and for whoever plays it.
    engine.AddHook(Phase::EndOfFrame, [&] {
        if (Time::frameCount() != 1 && Time::frameCount() % 30 != 0) return;
        std::string line = RunStatus::ToJson(Time::frameCount(), opt.seed);
        std::erase(line, '\n');
        std::printf("status: %s\n", line.c_str());
    });
#endif
    ran = engine.Run(opt.frames);
    if (const int signal = app::StopSignal())
        Log::Info("stop requested by signal {} ({}); stopping at the end of frame {}", signal,
                  signal == SIGINT ? "SIGINT" : "SIGTERM", Time::frameCount());
    for (const auto& hook : atStop) hook(ran);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace platform;
    // `pushrun balance ...`: the level-balance report, which runs this executable once per map.
    if (argc > 1 && std::string(argv[1]) == "balance") return balance::Main(argc - 1, argv + 1, argv[0]);

    // ---- options ----
    app::AppOptions opt;
    CLI::App cli{"Pushrun: steer the pusher board, shove the balls into the goal."};
    app::AddOptions(cli, opt);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help answers 0; every mistake on the command line answers 2.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (!opt.logFile.empty() && !Log::SetFile(opt.logFile)) return 2;
    const app::Validation checked = app::ValidateOptions(opt);
    for (const std::string& e : checked.errors) Log::Error("{}", e);
    if (!checked.ok()) return 2;
    for (const std::string& w : checked.warnings) Log::Warning("{}", w);

    // From here on SIGINT/SIGTERM end the run at the end of the current frame.
    app::InstallStopHandlers();

    if (!opt.replayFile.empty()) {
        // The recording brings the seed and the options that shape the run; the bot only watches.
        std::ifstream in(opt.replayFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        if (!in || !RecordedRun::FromJson(text.str(), replay, error)) {
            Log::Error("--replay {}: {}", opt.replayFile, in ? error : "cannot read the file");
            return 2;
        }
        opt.seed = replay.seed;
        opt.maps = replay.maps;
        opt.botSkill = replay.botSkill;
        opt.autoplay = replay.maps > 0 || opt.autoplay;
        if (opt.frames == 0 && replay.maps == 0) opt.frames = static_cast<long long>(replay.frames.size());
        Log::Info("replay: {} frames from {}, seed {}", replay.frames.size(), opt.replayFile, replay.seed);
    }
    Resources::SetRoot(opt.resources);
    Random::Seed(opt.seed);
    if (opt.mute) {
        AudioSystem::SetStartMasterVolume(0.0f);
        Log::Info("audio: muted from the command line");
    }

    long long ran = 0;
    const int exitCode = Play(opt, ran);
    Log::Info("pushrun stopped after {} frames", ran);
    return exitCode;
}
