// pushrun: the game's executable. Windowed by default; --headless runs without window, GPU or
// sound on a virtual clock, as tests and bots do.
//
// Adding an option: a field in app::AppOptions and a line in app::AddOptions (src/app/Options.*),
// then its use below in the section it belongs to. Whatever must be written when the run ends
// (however it ends: frame count, window closed, SIGINT/SIGTERM) goes into `atStop`.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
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
#include "platform/engine/Screen.h"
#include "platform/storage/Files.h"
#include "platform/text/Culture.h"
#include "services/config/AppConfig.h"
#include "services/config/GameConfigManager.h"

#ifndef PUSHRUN_VERSION
#define PUSHRUN_VERSION "0"
#endif

namespace {
namespace fs = std::filesystem;

RecordedRun replay;          // the recording given with --replay
bool replaying = false;
std::string replayOwnFolder;  // the fresh data folder a replay made for itself (removed when it follows)
// The save file and settings as the run found them, for the recording.
std::optional<std::string> startSave, startSettings;
// Frames a replay runs on after its recorded input ended while the bot's last map should end.
constexpr long long kReplayGraceFrames = 180;

std::optional<std::string> ReadIfThere(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

#ifndef __EMSCRIPTEN__
// The lines the terminal shows without --verbose: warnings, errors, and the run's own few lines
// (start, one per map, replay and record, the end). Everything goes to the log file.
// A warning that comes back (a download retried every few seconds) is shown once; the log file has
// every one.
bool TerminalKeeps(platform::LogLevel level, std::string_view text) {
    if (level >= platform::LogLevel::Error) return true;
    if (level == platform::LogLevel::Warning) {
        // The warnings shown, digits left out. Never destroyed: a line may come during the exit.
        static auto* shown = new std::set<std::string>;
        std::string key;
        for (const char c : text)
            if (c < '0' || c > '9') key += c;
        if (shown->insert(key).second) return true;
        if (shown->insert("(repeats)").second)
            std::fprintf(stderr, "(warnings that repeat are shown once here; the log file has each)\n");
        return false;
    }
    for (const std::string_view prefix :
         {"pushrun ", "map ", "replay: ", "record: ", "status written", "screenshot ", "stop requested",
          "stats", "no display", "window ", "audio: muted"})
        if (text.substr(0, prefix.size()) == prefix) return true;
    return false;
}
#endif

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
    Log::Info("pushrun {} starting ({}, seed {}{}, data folder {}, resources {})", PUSHRUN_VERSION,
              opt.headless ? "headless" : (opt.virtualClock ? "windowed, virtual clock" : "windowed"),
              opt.seed, opt.seedFromClock ? " from the clock" : "", opt.dataDir, opt.resources);
    // A replay sees the screen the recording saw: pointer positions and the camera depend on it.
    if (replaying && opt.headless && replay.screenWidth > 0 && replay.screenHeight > 0)
        Screen::SetSize(replay.screenWidth, replay.screenHeight);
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
    if (replaying) StartReplay(replay);
    InputRecorder* recorder = nullptr;
    if (!opt.recordFile.empty()) {
        recorder = &engine.Service<InputRecorder>();
        RecordedRun& r = recorder->run;
        r.gameVersion = PUSHRUN_VERSION;
        r.seed = opt.seed;
        r.autoplay = opt.autoplay;
        r.maps = opt.autoplay ? opt.maps : 0;
        r.botSkill = opt.botSkill;
        r.autoplayAds = opt.autoplayAds;
        r.autoplayFail = opt.autoplayFail;
        r.lang = VantoGames::BuildTools::Config::AppConfig::lang();
        r.realClock = !opt.headless && !opt.virtualClock;
        r.startSave = startSave;
        r.startSettings = startSettings;
    }

    // Run at the end of the run, in order, with the number of frames run.
    std::vector<std::function<void(long long)>> atStop;
    int exitCode = 0;

    // ---- maps: one line each, a check value each for recordings and replays ----
    std::optional<ReplayFollower> follower;
    if (replaying) follower.emplace(replay);
    bool leftRecording = false;
    const auto leave = [&](const std::string& why) {
        if (leftRecording || why.empty()) return;
        leftRecording = true;
        Log::Error("replay: the run left the recording: {}", why);
        exitCode = 1;
        engine.RequestQuit();
    };
    int mapsSeen = 0, passedSeen = 0;
    engine.AddHook(
        Phase::EndOfFrame,
        [&] {
            const RunStatus& run = RunStatus::Get();
            const long long frame = Time::frameCount();
            if (run.mapsCompleted + run.failures > mapsSeen) {
                const bool passed = run.mapsCompleted > passedSeen;
                passedSeen = run.mapsCompleted;
                mapsSeen = run.mapsCompleted + run.failures;
                const MapCheck check = CheckNow(frame);
                if (passed)
                    Log::Info("map {}: level {} passed, {} gold (frame {})", mapsSeen, check.level - 1, check.gold,
                              frame);
                else
                    Log::Info("map {}: level {} failed, {} gold (frame {})", mapsSeen, check.level, check.gold, frame);
                if (recorder) recorder->run.checks.push_back(check);
                if (follower) leave(follower->Mapped(check));
            }
            if (follower) leave(follower->Frame(frame));
        },
        1 << 29);
    if (recorder)
        atStop.push_back([&](long long frames) {
            RecordedRun& r = recorder->run;
            // How the run ended tells a replay where to end: on the same frame count, or when the
            // bot's last map ends.
            if (app::StopSignal() != 0)
                r.ended = "stopped";
            else if (opt.autoplay && opt.maps > 0 && (opt.frames == 0 || frames < opt.frames))
                r.ended = "maps";
            else if (opt.frames > 0 && frames >= opt.frames)
                r.ended = "frames";
            else
                r.ended = "stopped";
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
        // Only the screenshot at the stop reads the screen after a frame was presented.
        wo.keepPresentedFrame = !opt.screenshot.empty();
        if (opt.portrait) std::swap(wo.width, wo.height);
        if (replaying && replay.screenWidth > 0 && replay.screenHeight > 0) {
            wo.width = replay.screenWidth;
            wo.height = replay.screenHeight;
            wo.resizable = false;
        }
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
    if (!opt.shots.empty() && window) {
        StartScreenShots(opt.shots);
        if (opt.drawShotsOnly) engine.SetDrawOnRequest(true);
    }
    // What the recording keeps as its screen: the one the run started on.
    if (recorder) {
        recorder->run.screenWidth = Screen::width();
        recorder->run.screenHeight = Screen::height();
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
    if (follower && !leftRecording && app::StopSignal() == 0) {
        leave(follower->Finished(ran));
        if (!leftRecording)
            Log::Info("replay: the run followed the recording to its end ({} maps, {} frames)",
                      follower->mapsMatched(), ran);
    }
    for (const auto& hook : atStop) hook(ran);
    if (const int failed = RunStatus::SaveErrors(); failed > 0 && opt.headless) {
        Log::Error("{} save(s) could not be written in this run: progress was not kept (exit code {})",
                   failed, RunStatus::kSaveFailedExitCode);
        if (exitCode == 0) exitCode = RunStatus::kSaveFailedExitCode;
    }
    return exitCode;
}

}  // namespace

namespace {

// No display and no video driver named: a window cannot be opened on a desktop. Sets `asked` to the
// option that asks for a window explicitly, if one does.
bool NoDisplay(const app::AppOptions& o, std::string& asked) {
#ifdef __EMSCRIPTEN__
    (void)o;
    (void)asked;
    return false;
#else
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (o.headless || set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return false;
    if (!o.screenshot.empty()) asked = "--screenshot";
    else if (!o.shots.empty()) asked = "--shots";
    else if (o.trackPreviewText) asked = "--track-preview";
    else if (o.portrait) asked = "--portrait";
    else if (o.stats) asked = "--stats";
    else if (o.virtualClock) asked = "--virtual-clock";
    return true;
#endif
}

// Reads the --replay file into `replay` and takes the run's start from it: the options that shape
// the run, and the data folder's save file and settings. False (logged) when it cannot.
bool PrepareReplay(app::AppOptions& opt, bool ownFolder) {
    namespace Log = platform::Log;
    std::ifstream in(opt.replayFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !RecordedRun::FromJson(text.str(), replay, error)) {
        Log::Error("--replay {}: {}", opt.replayFile, in ? error : "cannot read the file");
        return false;
    }
    if (opt.seedText && opt.seed != replay.seed)
        Log::Warning("--seed {}: ignored, a replay takes the recording's seed {}", opt.seed, replay.seed);
    opt.seed = replay.seed;
    opt.seedFromClock = false;
    opt.autoplay = replay.autoplay;
    opt.maps = replay.maps;
    opt.botSkill = replay.botSkill;
    opt.autoplayAds = replay.autoplayAds;
    opt.autoplayFail = replay.autoplayFail;
    if (!replay.lang.empty()) opt.lang = replay.lang;
    // The recorded input ends where the recorded run ended; when the bot's last map ended it, a few
    // seconds of grace let the replay's own last map end.
    if (!opt.framesText) {
        opt.frames = static_cast<long long>(replay.frames.size());
        if (replay.ended == "maps") opt.frames += kReplayGraceFrames;
    }
    if (!replay.gameVersion.empty() && replay.gameVersion != PUSHRUN_VERSION)
        Log::Warning("replay: the recording was made by pushrun {}, this is {}: it may leave the recording",
                     replay.gameVersion, PUSHRUN_VERSION);
    if (replay.realClock)
        Log::Warning(
            "replay: the recording ran on the wall clock (a window without --virtual-clock), whose frames "
            "differ in length: the replay follows it only roughly");
    if (replay.version < 2)
        Log::Warning("replay: a recording of version 1 keeps no save file or settings; it starts from none");

    // The start: the recorded save file and settings in the data folder. A folder given with
    // --data-dir must not hold other ones: they would be replaced, and the replay would not start
    // where the recording did.
    const fs::path dir(opt.dataDir);
    const std::pair<const char*, const std::optional<std::string>*> files[] = {
        {"save.json", &replay.startSave}, {"settings.json", &replay.startSettings}};
    for (const auto& [name, recorded] : files) {
        const std::optional<std::string> there = ReadIfThere(dir / name);
        if (there && (!*recorded || *there != **recorded)) {
            Log::Error(
                "--replay {}: the data folder {} holds a {} the recording did not start from; give an empty "
                "--data-dir, or leave it out for a fresh folder",
                opt.replayFile, opt.dataDir, name);
            return false;
        }
        if (!there && *recorded && !platform::Files::WriteAllText((dir / name).string(), **recorded)) {
            Log::Error("--replay {}: cannot write {} into {}", opt.replayFile, name, opt.dataDir);
            return false;
        }
    }
    int level = 1;
    if (replay.startSave) {
        const nlohmann::json save = nlohmann::json::parse(*replay.startSave, nullptr, false);
        if (save.is_object() && save.contains("CurrentLevel") && save["CurrentLevel"].is_number_integer())
            level = save["CurrentLevel"].get<int>();
    }
    Log::Info(
        "replay: {} from its start: seed {}, screen {}x{}, level {}{}, {} frames, {} maps; in {} data "
        "folder {}{}",
        opt.replayFile, replay.seed, replay.screenWidth, replay.screenHeight, level,
        replay.startSave ? " (its save file)" : " (no save file)", replay.frames.size(), replay.checks.size(),
        ownFolder ? "a fresh" : "the", opt.dataDir, ownFolder ? " (removed when the replay follows the recording)" : "");
    replaying = true;
    return true;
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
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ExtrasError& e) {
        // Every mistake on the command line answers 2, in the same style as the checks of the values.
        Log::Error("{}", app::ParseErrorLine(e.what(), "ExtrasError"));
        return 2;
    } catch (const CLI::ParseError& e) {
        Log::Error("{}", app::ParseErrorLine(e.what(), e.get_name()));
        return 2;
    }
    if (!opt.logFile.empty()) {
        const std::string why = app::PrepareWritableFile(opt.logFile);
        if (!why.empty() || !Log::SetFile(opt.logFile)) {
            if (!why.empty()) Log::Error("--log-file {}: cannot be written ({})", opt.logFile, why);
            return 2;
        }
    }

    std::string windowAsked;
    const bool noDisplay = NoDisplay(opt, windowAsked);
    if (noDisplay && !windowAsked.empty()) {
        Log::Error(
            "no display: {} needs a window and none can be opened here (set DISPLAY, or "
            "SDL_VIDEODRIVER=offscreen for a window without a display)",
            windowAsked);
        return 2;
    }
    if (noDisplay) opt.headless = true;

    // A replay plays in a fresh data folder of its own unless --data-dir names one.
    if (!opt.replayFile.empty() && !opt.dataDirText) {
        std::string pattern = (fs::temp_directory_path() / "pushrun-replay-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            Log::Error("--replay {}: cannot make a fresh data folder in {}", opt.replayFile,
                       fs::temp_directory_path().string());
            return 2;
        }
        replayOwnFolder = pattern;
        opt.dataDirText = pattern;
    }
    const app::Validation checked = app::ValidateOptions(opt);
    for (const std::string& e : checked.errors) Log::Error("{}", e);
    std::error_code ec;
    if (!checked.ok()) {
        if (!replayOwnFolder.empty()) fs::remove_all(replayOwnFolder, ec);
        return 2;
    }

#ifndef __EMSCRIPTEN__
    // Every line goes to a log file: --log-file, else pushrun.log in the data folder (this run's;
    // the one before is kept as pushrun.previous.log). The terminal shows the few that matter.
    if (opt.logFile.empty()) {
        const fs::path log = fs::path(opt.dataDir) / "pushrun.log";
        if (fs::exists(log, ec)) fs::rename(log, fs::path(opt.dataDir) / "pushrun.previous.log", ec);
        if (Log::SetFile(log.string())) opt.logFile = log.string();
    }
    if (!opt.verbose) Log::SetConsoleFilter(TerminalKeeps);
#endif
    if (noDisplay) Log::Warning("no display: running without a window (as --headless)");
    for (const std::string& w : checked.warnings) Log::Warning("{}", w);
    // A save or settings file that is a folder (or a device) could never be written: refused here
    // rather than every save failing later.
    for (const char* name : {"save.json", "settings.json"}) {
        const std::string path = opt.dataDir + "/" + name;
        if (const std::string why = Files::NotAStoredFile(path); !why.empty()) {
            Log::Error("{} cannot be used ({}); move it out of the way and start again", path, why);
            return 2;
        }
    }

    // From here on SIGINT/SIGTERM end the run at the end of the current frame.
    app::InstallStopHandlers();

    if (!opt.replayFile.empty() && !PrepareReplay(opt, !replayOwnFolder.empty())) {
        Log::SetFile("");
        if (!replayOwnFolder.empty()) fs::remove_all(replayOwnFolder, ec);
        return 2;
    }
    startSave = ReadIfThere(fs::path(opt.dataDir) / "save.json");
    startSettings = ReadIfThere(fs::path(opt.dataDir) / "settings.json");
    if (!opt.lang.empty()) Culture::SetCurrent(opt.lang == "cn" ? "zh-CN" : "en-US");
    Resources::SetRoot(opt.resources);
    Random::Seed(opt.seed);
    if (opt.mute) {
        AudioSystem::SetStartMasterVolume(0.0f);
        Log::Info("audio: muted from the command line");
    }

    long long ran = 0;
    const int exitCode = Play(opt, ran);
    if (!replayOwnFolder.empty() && exitCode != 0)
        Log::Info("replay: its data folder and log are kept in {}", replayOwnFolder);
    const bool keptLog = !opt.logFile.empty() && (replayOwnFolder.empty() || exitCode != 0);
    Log::Info("pushrun stopped after {} frames{}", ran, keptLog ? "; the whole log: " + opt.logFile : "");
    if (!replayOwnFolder.empty() && exitCode == 0) {
        Log::SetFile("");
        fs::remove_all(replayOwnFolder, ec);
    }
    return exitCode;
}
