// The whole game's figures, each against its goal, from one run of this program:
//
//   headless-map-speed: R           simulated seconds per wall second while the bot plays headless
//                                   until it completes one whole normal map (goal >= 50); median
//                                   of 5 runs
//   startup-first-frame headless: T ms, windowed: T ms (goal <= 300 windowed), windowed with no
//   compiled shaders kept: T ms (goal <= 600)
//                                   from the start of a fresh process (this program again) to the
//                                   end of its first frame, as the game's main starts: engine, game
//                                   scene, window (SDL's offscreen driver), one frame; median of 5.
//                                   The GL driver keeps the shaders it compiled on disk: "windowed"
//                                   is a start with them kept by an earlier start (every start but
//                                   the first), the last figure one with an empty shader store for
//                                   each run (the first start after installing). A line per case
//                                   splits the time into its phases.
//   headless-speed level-mix: R     simulated seconds per wall second while the bot plays one map
//                                   of each of the levels 1, 4, 50, 97, 150, 180 and 300 (4, 180 and
//                                   300 are reward maps) from a save file at that level (goal >= 150)
//   headless-speed reward-map: R    the same for the reward maps among them (goal >= 80); both lines
//                                   add the speed the physics engine's own steps alone would allow
//   peak-memory 50-maps/1-map: R    the peak resident memory of a process in which the bot played 50
//                                   maps against that of one in which it played one (goal <= 1.1)
//   frame-cpu-ratio map50/map1: R   CPU a frame of the 50th map of the 50-map process against a map
//                                   of the same level played first in a fresh process (goal <= 1.1:
//                                   a long session costs no more a frame)
//   game-vs-bare-physics 20-maps: R in the same process over its first 20 maps, the game's CPU
//                                   against the CPU of the physics engine's own steps of the same
//                                   bodies (goal <= 1.5)
//   restart-copy heaviest-map: T ms (ratio R to a 16.7 ms frame)
//                                   the fresh copy a revive makes of the map with the most objects
//                                   of the first levels, median of 15; then the frame after it, in
//                                   which the copy's objects start
//   resident-memory: the same as peak-memory for the memory in use at those two moments
//
// Headless runs use a virtual clock and no GPU; everything runs on the calling thread, so the
// speed is that of one core. Options: --maps N changes the 50; --quick runs 10 maps and fewer
// levels (for a first look); --startup prints only the start-up figures, --speed only the speed,
// memory and frame-cost figures. `--play-level N [SEED]` plays one map of level N alone (for a
// profiler) with the random source seeded with SEED (default 1) and prints the gold it earned: a
// reward map's layout and item kind follow the seed, so a few seeds cover them.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "content/GameScene.h"
#include "data/RoleData.h"
#include "flow/MainController.h"
#include "flow/ReStartSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Window.h"
#include "ui/ShopController.h"
#include "ui/UiManager.h"
#include "world/MapSpawner.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU time of the calling thread: the game runs on it alone when headless.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A line of /proc/self/status in KiB: "VmHWM:" the peak resident memory, "VmRSS:" the current.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

std::string FreshDataDir() {
    std::string pattern = (fs::temp_directory_path() / "pushrun-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// A fresh folder in the temporary folder, removed with everything in it when this goes.
struct TempFolder {
    std::string path = FreshDataDir();
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { Remove(); }
    void Remove() const {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// An engine with the game scene, as the game's main makes it, in a data folder of its own. The
// folder outlives the engine (declared before it): the engine's teardown still writes into it
// (the settings, the analytics stand-in's record), which would make it again after a removal.
struct Game {
    TempFolder folder;
    const std::string& data = folder.path;
    Engine engine;
    // `level` > 0: the save file starts there.
    explicit Game(bool headless = true, int level = 0) : engine(Options(headless, data, level)) {
        Resources::SetRoot(PUSHRUN_SOURCE_DIR "/resources");
        Random::Seed(1);
    }
    static EngineOptions Options(bool headless, const std::string& data, int level) {
        if (level > 0)
            std::ofstream(data + "/save.json") << "{\"CurrentLevel\": " << level << ", \"Gold\": 0}";
        EngineOptions o;
        o.headless = headless;
        o.dataDir = data;
        return o;
    }
};

// The game's window: nothing reads the screen after a frame was presented.
WindowOptions GameWindow() {
    WindowOptions o;
    o.keepPresentedFrame = false;
    return o;
}

// ---- start-up, in a child process: prints the seconds from `since` to the start of main, to the
// engine made, to the game scene built, to the window open and to the end of the first frame.
int FirstFrameChild(bool windowed, double since) {
    const double entered = MonotonicSeconds();
    Log::SetConsoleLevel(LogLevel::Error);
    Game game(!windowed);
    const double engine = MonotonicSeconds();
    BuildGameScene();
    const double scene = MonotonicSeconds();
    if (windowed && !game.engine.Service<Window>().Open(GameWindow())) return 3;
    const double window = MonotonicSeconds();
    game.engine.RunFrame();
    const double frame = MonotonicSeconds();
    std::printf("%.6f %.6f %.6f %.6f %.6f\n", entered - since, engine - since, scene - since, window - since,
                frame - since);
    std::fflush(stdout);
    // The figure is out; the teardown is not part of it (only the data folder goes).
    game.folder.Remove();
    std::_Exit(0);
}

// ---- the frames in which screens first open, in a child process with a window: prints the median
// frame of steady play on the main menu, then the frame in which each screen opened (the first
// time, so it is built and its pictures are painted and uploaded in that frame).
constexpr const char* kScreens[] = {"shop", "fail", "success", "reward"};

int ScreenOpenChild() {
    Log::SetConsoleLevel(LogLevel::Error);
    Game game(false);
    BuildGameScene();
    if (!game.engine.Service<Window>().Open(GameWindow())) return 3;
    std::vector<double> steady;
    for (int i = 0; i < 40; ++i) {
        const double start = MonotonicSeconds();
        game.engine.RunFrame();
        if (i >= 20) steady.push_back((MonotonicSeconds() - start) * 1000.0);
    }
    std::printf("%.3f", Median(steady));
    using Tarvel2::Ui::UiManager;
    using Tarvel2::Ui::UiTag;
    const UiTag tags[] = {UiTag::Shop, UiTag::Fail, UiTag::SuccessNormal, UiTag::SuccessReward};
    for (UiTag tag : tags) {
        const double start = MonotonicSeconds();
        if (tag == UiTag::Shop)
            ShopController::OpenUi([] {});
        else
            UiManager::Instance()->OpenUi(tag);
        game.engine.RunFrame();
        std::printf(" %.3f", (MonotonicSeconds() - start) * 1000.0);
        for (int i = 0; i < 10; ++i) game.engine.RunFrame();
        UiManager::Instance()->CloseUi(tag);
        for (int i = 0; i < 10; ++i) game.engine.RunFrame();
    }
    std::printf("\n");
    std::fflush(stdout);
    game.folder.Remove();
    std::_Exit(0);
}

void ScreenOpenFigures(const char* self) {
    const std::string cache = FreshDataDir();
    char command[2048];
    std::snprintf(
        command, sizeof command,
        "MESA_SHADER_CACHE_DIR='%s' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '%s' --screen-open",
        cache.c_str(), self);
    constexpr int kCount = std::size(kScreens);
    std::vector<double> frames[kCount + 1];
    std::error_code ec;
    for (int run = 0; run < 4; ++run) {  // the first fills the shader cache and does not count
        std::FILE* pipe = ::popen(command, "r");
        double v[kCount + 1];
        int read = 0;
        while (pipe && read < kCount + 1 && std::fscanf(pipe, "%lf", &v[read]) == 1) ++read;
        if (pipe) ::pclose(pipe);
        if (read != kCount + 1) {
            std::printf("screen-open: the child failed\n");
            fs::remove_all(cache, ec);
            return;
        }
        if (run > 0)
            for (int i = 0; i <= kCount; ++i) frames[i].push_back(v[i]);
    }
    fs::remove_all(cache, ec);
    std::printf("screen-open frames (shaders kept): steady %.1f ms", Median(frames[0]));
    for (int i = 0; i < kCount; ++i) std::printf(", %s %.1f ms", kScreens[i], Median(frames[i + 1]));
    std::printf("\n");
    std::fflush(stdout);
}

// The phases of a start-up, in milliseconds from the parent's clock reading before it started the
// child: to main, engine, scene, window, first frame (the last is the figure).
struct Startup {
    double phase[5] = {-1, -1, -1, -1, -1};
    double total() const { return phase[4]; }
};

// Where the GL driver keeps the shaders it compiled: "cold" a fresh empty folder for every run (the
// first start after installing), "warm" one folder filled by a run before the measured ones (every
// later start), "none" the driver's own setting (the user's cache, warm or not). Headless runs
// compile no shaders.
enum class ShaderCache { None, Cold, Warm };

Startup StartOnce(const char* self, bool windowed, const std::string& cacheDir) {
    char command[2048];
    const std::string cache = cacheDir.empty() ? "" : "MESA_SHADER_CACHE_DIR='" + cacheDir + "' ";
    std::snprintf(command, sizeof command,
                  "%sSDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '%s' --first-frame %s %.6f",
                  cache.c_str(), self, windowed ? "windowed" : "headless", MonotonicSeconds());
    Startup s;
    std::FILE* pipe = ::popen(command, "r");
    if (!pipe) return s;
    double v[5];
    if (std::fscanf(pipe, "%lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4]) == 5)
        for (int i = 0; i < 5; ++i) s.phase[i] = v[i] * 1000.0;
    ::pclose(pipe);
    return s;
}

// The median of 5 start-ups, phase by phase; a failed run makes the whole figure -1.
Startup FirstFrame(const char* self, bool windowed, ShaderCache mode) {
    const std::string root = mode == ShaderCache::None ? "" : FreshDataDir();
    if (mode == ShaderCache::Warm) StartOnce(self, windowed, root);  // fills the cache
    std::vector<double> phases[5];
    for (int i = 0; i < 5; ++i) {
        const std::string cache =
            mode == ShaderCache::Cold ? root + "/run" + std::to_string(i) : root;  // a fresh folder each run
        const Startup s = StartOnce(self, windowed, cache);
        if (s.total() < 0) {
            std::error_code ec;
            if (!root.empty()) fs::remove_all(root, ec);
            return {};
        }
        for (int p = 0; p < 5; ++p) phases[p].push_back(s.phase[p]);
    }
    if (!root.empty()) {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    Startup median;
    for (int p = 0; p < 5; ++p) median.phase[p] = Median(phases[p]);
    return median;
}

void PrintPhases(const char* what, const Startup& s) {
    std::printf("  %-30s to main %.0f, engine +%.0f, scene +%.0f, window +%.0f, first frame +%.0f ms\n", what,
                s.phase[0], s.phase[1] - s.phase[0], s.phase[2] - s.phase[1], s.phase[3] - s.phase[2],
                s.phase[4] - s.phase[3]);
}

void StartupFigures(const char* self) {
    const Startup headless = FirstFrame(self, false, ShaderCache::None);
    const Startup warm = FirstFrame(self, true, ShaderCache::Warm);
    const Startup cold = FirstFrame(self, true, ShaderCache::Cold);
    std::printf(
        "startup-first-frame headless: %.0f ms, windowed: %.0f ms (ratio %.2f to 300 ms), windowed with "
        "no compiled shaders kept: %.0f ms (ratio %.2f to 600 ms)\n",
        headless.total(), warm.total(), warm.total() / 300.0, cold.total(), cold.total() / 600.0);
    PrintPhases("headless:", headless);
    PrintPhases("windowed, shaders kept:", warm);
    PrintPhases("windowed, shaders compiled:", cold);
    std::fflush(stdout);
}

// ---- the bot playing

struct Played {
    double simulated = 0, wall = 0, cpu = 0;
    double physics = 0;  // CPU seconds of the physics engine's own steps, where measured
    int failures = 0;
    int gold = 0;  // gold earned on the way
};

// Runs frames until `done` holds (checked after each frame) or `maxFrames` ran.
template <class Done>
Played Play(Engine& engine, Done done, long long maxFrames) {
    Played p;
    const long long first = Time::frameCount();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds();
    while (!done() && Time::frameCount() - first < maxFrames) engine.RunFrame();
    p.cpu = ThreadCpuSeconds() - cpu;
    p.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    p.simulated = static_cast<double>(Time::frameCount() - first) * engine.options().frameTime;
    return p;
}

// One map of `level` played by the bot from a save file at that level (0: a first run) until it is
// completed (failed tries on the way count in: they are play too).
Played PlayLevel(int level, unsigned seed = 1) {
    Game game(true, level);
    Random::Seed(seed);
    BuildGameScene();
    Autoplay& bot = Autoplay::Start(0);
    bot.SetSkill(1.0f, 7);
    PhysicsWorld::MeasureNativeSteps(true);
    game.engine.RunFrame();
    const PhysicsWorld* world = PhysicsWorld::Find();
    const double physicsBefore = world ? world->nativeStepSeconds() : 0;
    const int goldBefore = RoleData::Instance().wallet().Total();
    Played p = Play(
        game.engine, [&] { return bot.mapsCompleted >= 1; }, 60LL * 60 * 30);
    p.physics = world ? world->nativeStepSeconds() - physicsBefore : 0;
    PhysicsWorld::MeasureNativeSteps(false);
    p.failures = bot.mapsFailed;
    p.gold = RoleData::Instance().wallet().Total() - goldBefore;
    return p;
}

// One whole normal map of a first run, completed by the bot.
Played MapSpeed() { return PlayLevel(0); }

constexpr int kMixLevels[] = {1, 4, 50, 97, 150, 180, 300};

void SpeedFigures() {
    Played all, reward;
    std::printf("level-mix maps:");
    for (int level : kMixLevels) {
        const Played p = PlayLevel(level);
        // Reward maps come every preRewardLevel levels (4 in the catalogue).
        const bool isReward = level % 4 == 0;
        std::printf(" %d%s %.1f s in %.2f s;", level, isReward ? " (reward)" : "", p.simulated, p.wall);
        for (Played* sum : {&all, isReward ? &reward : nullptr}) {
            if (!sum) continue;
            sum->simulated += p.simulated;
            sum->wall += p.wall;
            sum->cpu += p.cpu;
            sum->physics += p.physics;
        }
    }
    std::printf("\n");
    std::printf("headless-speed level-mix: %.1f (%.1f per CPU second; the physics engine's own steps %.0f%% of "
                "the CPU, %.1f with the rest of the game free)\n",
                all.simulated / all.wall, all.simulated / all.cpu,
                all.cpu > 0 ? 100.0 * all.physics / all.cpu : 0.0,
                all.physics > 0 ? all.simulated / all.physics : 0.0);
    // The physics engine's own steps bound what the rest of the game can gain: with everything
    // else free the speed would be simulated / physics.
    std::printf(
        "headless-speed reward-map: %.1f (%.1f per CPU second; the physics engine's own steps %.0f%% of the "
        "CPU, %.1f with the rest of the game free)\n",
        reward.simulated / reward.wall, reward.simulated / reward.cpu,
        reward.cpu > 0 ? 100.0 * reward.physics / reward.cpu : 0.0,
        reward.physics > 0 ? reward.simulated / reward.physics : 0.0);
    std::fflush(stdout);
}

// ---- long play, in a child process so that its peak memory is its own: the bot plays `maps`
// maps from a save file at `level` (0: a first run). Prints the peak resident memory (KiB) after
// the first map and after all, the memory in use at those moments, the CPU seconds and frames of
// the first and of the last map, the level the last map was played at, and the CPU seconds of the
// whole game and of the physics engine's own steps over the first 20 maps (0 with fewer maps).
int MapsChild(int maps, int level) {
    Log::SetConsoleLevel(LogLevel::Error);
    long peakOne = 0, residentOne = 0;
    double cpuFirst = 0, cpuLast = 0, game20 = 0, native20 = 0;
    long long framesFirst = 0, framesLast = 0;
    int levelPlayed = 0, lastLevel = 0;
    {
        Game game(true, level);
        BuildGameScene();
        PhysicsWorld::MeasureNativeSteps(true);
        Autoplay& bot = Autoplay::Start(0);
        bot.SetSkill(0.8f, 3);
        auto played = [&] { return bot.mapsCompleted + bot.mapsFailed; };
        const double start = ThreadCpuSeconds();
        double mapStart = start;
        long long mapFrames = 0;
        int at = 0;
        for (long long f = 0; f < 60LL * 60 * 60 * 24 && played() < maps; ++f) {
            game.engine.RunFrame();
            ++mapFrames;
            if (const MainController* flow = MainController::Instance())
                if (flow->CurrentState() == GameState::Play && flow->map) levelPlayed = flow->map->level;
            if (played() == at) continue;
            at = played();
            const double now = ThreadCpuSeconds();
            if (at == 1) {
                cpuFirst = now - mapStart;
                framesFirst = mapFrames;
                peakOne = StatusKb("VmHWM:");
                residentOne = StatusKb("VmRSS:");
            }
            if (at == maps) {
                cpuLast = now - mapStart;
                framesLast = mapFrames;
                lastLevel = levelPlayed;
            }
            if (at == 20) {
                game20 = now - start;
                if (PhysicsWorld* w = PhysicsWorld::Find()) native20 = w->nativeStepSeconds();
            }
            mapStart = now;
            mapFrames = 0;
        }
        if (played() < maps) return 4;
        std::printf("%ld %ld %ld %ld %.6f %lld %.6f %lld %d %.6f %.6f\n", peakOne, StatusKb("VmHWM:"),
                    residentOne, StatusKb("VmRSS:"), cpuFirst, framesFirst, cpuLast, framesLast, lastLevel,
                    game20, native20);
        std::fflush(stdout);
    }
    std::_Exit(0);
}

struct LongPlay {
    bool ok = false;
    long peakOne = 0, peakAll = 0, residentOne = 0, residentAll = 0;
    double cpuFirst = 0, cpuLast = 0, game20 = 0, native20 = 0;
    long long framesFirst = 0, framesLast = 0;
    int lastLevel = 0;
};

LongPlay RunMapsChild(const char* self, int maps, int level) {
    char command[2048];
    std::snprintf(command, sizeof command, "'%s' --maps-child %d %d", self, maps, level);
    LongPlay r;
    std::FILE* pipe = ::popen(command, "r");
    if (!pipe) return r;
    r.ok = std::fscanf(pipe, "%ld %ld %ld %ld %lf %lld %lf %lld %d %lf %lf", &r.peakOne, &r.peakAll,
                       &r.residentOne, &r.residentAll, &r.cpuFirst, &r.framesFirst, &r.cpuLast, &r.framesLast,
                       &r.lastLevel, &r.game20, &r.native20) == 11;
    ::pclose(pipe);
    return r;
}

// Three processes: one that plays a single map (its peak memory), one that plays `maps` (its peak
// memory, the CPU a frame of its last map, the physics share of its first 20 maps), and a fresh one
// that plays one map of the level that last map was at (the CPU a frame of the same map early in a
// session).
void LongPlayFigures(const char* self, int maps) {
    maps = std::max(maps, 20);
    const auto start = std::chrono::steady_clock::now();
    const LongPlay one = RunMapsChild(self, 1, 0);
    const LongPlay all = RunMapsChild(self, maps, 0);
    const LongPlay fresh = all.ok ? RunMapsChild(self, 1, all.lastLevel) : LongPlay{};
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!one.ok || !all.ok || !fresh.ok) {
        std::printf("long play: a child process failed\n");
        return;
    }
    std::printf(
        "peak-memory %d-maps/1-map: %.3f (%ld KiB in a process that played 1 map, %ld KiB in one that "
        "played %d; separate processes, %.0f s)\n",
        maps, static_cast<double>(all.peakAll) / static_cast<double>(one.peakAll), one.peakAll, all.peakAll,
        maps, wall);
    std::printf("resident-memory %d-maps/1-map: %.3f (%ld KiB, %ld KiB)\n", maps,
                static_cast<double>(all.residentAll) / static_cast<double>(one.residentAll), one.residentAll,
                all.residentAll);
    const double late = all.cpuLast / static_cast<double>(std::max(1LL, all.framesLast));
    const double early = fresh.cpuFirst / static_cast<double>(std::max(1LL, fresh.framesFirst));
    std::printf(
        "frame-cpu-ratio map%d/map1: %.3f (level %d: %.0f us a frame over %lld frames as map %d of a "
        "session, %.0f us over %lld as the first map of a fresh one)\n",
        maps, early > 0 ? late / early : 0.0, all.lastLevel, late * 1e6, all.framesLast, maps, early * 1e6,
        fresh.framesFirst);
    std::printf(
        "game-vs-bare-physics 20-maps: %.2f (the game %.2f s of CPU, the physics engine's own steps of "
        "the same bodies %.2f s)\n",
        all.native20 > 0 ? all.game20 / all.native20 : 0.0, all.game20, all.native20);
    std::fflush(stdout);
}

struct Copy {
    int level = 0;
    std::size_t objects = 0;
    double ms = 0;            // the copy itself
    double frameMs = 0;       // the frame after it, in which the copy's objects start
    std::size_t started = 0;  // objects of the copy once it has run that frame
};

// The objects of a map: itself and everything under it.
std::size_t ObjectsOf(GameObject* root) {
    return root->GetComponentsInChildren<Transform>(true).size();
}

// The map with the most objects among levels 1..`levels` (layouts are drawn at random, so each
// level is built once as it comes), then the copy a revive makes of it.
Copy RestartCopy(int levels) {
    Copy c;
    Game game;
    BuildGameScene();
    game.engine.RunFrame();  // the first map stands, recorded
    MapSpawner* heaviest = nullptr;
    for (int level = 1; level <= levels; ++level) {
        MapSpawner* map = MapSpawner::LoadMap(level);
        const std::size_t objects = ObjectsOf(map->gameObject());
        if (!map->normalMap || objects <= c.objects) {
            DestroyImmediate(map->gameObject());
            continue;
        }
        if (heaviest) DestroyImmediate(heaviest->gameObject());
        heaviest = map;
        c = {level, objects, 0};
    }
    if (!heaviest) return c;
    ReStartSystem& restart = ReStartSystem::Instance();
    MapSpawner* playing = restart.Record(heaviest);
    game.engine.RunFrame();  // the previous kept map goes
    if (playing) DestroyImmediate(playing->gameObject());
    std::vector<double> runs, frames;
    for (int i = 0; i < 15; ++i) {
        const auto start = std::chrono::steady_clock::now();
        MapSpawner* copy = restart.ResetMapInLevel();
        const auto copied = std::chrono::steady_clock::now();
        game.engine.RunFrame();
        const auto ran = std::chrono::steady_clock::now();
        runs.push_back(std::chrono::duration<double, std::milli>(copied - start).count());
        frames.push_back(std::chrono::duration<double, std::milli>(ran - copied).count());
        if (copy) c.started = ObjectsOf(copy->gameObject());
        if (copy) DestroyImmediate(copy->gameObject());
    }
    c.ms = Median(runs);
    c.frameMs = Median(frames);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--screen-open") == 0) return ScreenOpenChild();
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--play-level") == 0) {  // for a profiler
        Log::SetConsoleLevel(LogLevel::Error);
        const unsigned seed = argc == 4 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
        const Played p = PlayLevel(std::atoi(argv[2]), seed);
        std::printf("%.1f s simulated in %.2f s, %d gold earned\n", p.simulated, p.wall, p.gold);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--maps-child") == 0)
        return MapsChild(std::max(1, std::atoi(argv[2])), std::atoi(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "--first-frame") == 0)
        return FirstFrameChild(std::strcmp(argv[2], "windowed") == 0, std::atof(argv[3]));
    int maps = 50, levels = 100;
    bool startupOnly = false, speedOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup") == 0) startupOnly = true;
        if (std::strcmp(argv[i], "--speed") == 0) speedOnly = true;
        if (std::strcmp(argv[i], "--maps") == 0 && i + 1 < argc) maps = std::max(2, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--quick") == 0) {
            maps = 10;
            levels = 12;
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::SetConsoleLevel(LogLevel::Error);
    if (startupOnly) {
        StartupFigures(argv[0]);
        ScreenOpenFigures(argv[0]);
        return 0;
    }
    if (speedOnly) {
        SpeedFigures();
        LongPlayFigures(argv[0], maps);
        return 0;
    }

    // The same map five times over (same seeds): the median run counts.
    std::vector<double> speeds;
    Played speed;
    for (int i = 0; i < 5; ++i) {
        speed = MapSpeed();
        speeds.push_back(speed.wall > 0 ? speed.simulated / speed.wall : 0.0);
    }
    std::printf("one normal map: %.1f s simulated in %.2f s (%d failed tries before it)\n", speed.simulated,
                speed.wall, speed.failures);
    std::printf("headless-map-speed: %.1f\n", Median(speeds));
    std::fflush(stdout);

    StartupFigures(argv[0]);
    ScreenOpenFigures(argv[0]);

    const Copy copy = RestartCopy(levels);
    std::printf("restart-copy heaviest-map: level %d, %zu objects, %.2f ms (ratio %.2f to a %.1f ms frame)\n",
                copy.level, copy.objects, copy.ms, copy.ms / kFrameBudgetMs, kFrameBudgetMs);
    std::printf("restart-copy next frame: %.2f ms, the copy holding %zu objects once started (ratio %.2f)\n",
                copy.frameMs, copy.started, copy.frameMs / kFrameBudgetMs);
    std::fflush(stdout);

    SpeedFigures();
    LongPlayFigures(argv[0], maps);
    return 0;
}
