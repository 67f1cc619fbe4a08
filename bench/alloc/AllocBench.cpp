// Heap allocations per steady frame on the main thread, counted by replacing the global operator new
// and the malloc family of this program: every allocation of the engine, the game layers, the
// standard library and the C libraries (the physics engine, curl, the GL driver) made on the main
// thread counts; other threads (audio, workers) do not. Every figure lists the places that
// allocated, by name. Windowed runs use the virtual clock, so each frame is a 60th of a second of
// play however long the software renderer takes to draw it; the play lines count 300 frames in
// play (frames on the screens between segments are left out).
//
//   allocations-per-frame headless: N   1000 updating components and a hidden overlay, no window
//   allocations-per-frame windowed: N   the demo scene with a HUD of images and texts, offscreen
//   allocations-per-frame play: N       the game scene headless, the bot steering the board through
//                                       a segment (frames in play only, after the segment began)
//   allocations-per-frame play windowed: N   the same drawn offscreen (renderer, HUD, world labels)
// The bot plays in the player's place and is no part of the game: the play lines give its share
// apart, and the game's is what the goal of 0 is about.
// A place is named by the first two functions of its call chain outside the standard library and
// the allocator.
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "content/DemoScene.h"
#include "content/GameScene.h"
#include "flow/MainController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
long long g_allocations = 0;
constexpr int kPlayFrames = 300;

// Call chains of allocations while tracing, in a buffer made beforehand (recording must not
// allocate).
constexpr int kDepth = 14;
constexpr std::size_t kMaxTraces = 200000;
bool g_tracing = false;
void** g_traces = nullptr;
std::size_t g_traceCount = 0;

void Trace() {
    if (!g_tracing || g_traceCount >= kMaxTraces) return;
    g_tracing = false;  // backtrace itself may allocate on its first call
    void** slot = g_traces + g_traceCount * kDepth;
    const int n = backtrace(slot, kDepth);
    for (int i = n; i < kDepth; ++i) slot[i] = nullptr;
    ++g_traceCount;
    g_tracing = true;
}
}  // namespace

// glibc's own allocator, under the names it exports for programs that replace malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
// Only the main thread counts (the audio and worker threads allocate on their own schedule); 0
// until main starts.
pthread_t g_mainThread{};
bool g_counting = false;

inline void Count() {
    if (!g_counting || !pthread_equal(pthread_self(), g_mainThread)) return;
    ++g_allocations;
    Trace();
}
}  // namespace

// The malloc family of the whole process (C libraries too: the physics engine, curl, the GL
// driver, strdup) goes through these.
extern "C" {
void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}
}

// The replacements below pair the allocator's malloc with free on purpose; GCC cannot see that
// through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    Count();
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    Count();
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count();
    return __libc_malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}

using namespace platform;

namespace {

class Spinner : public ComponentT<Spinner> {
public:
    float angle = 0;
    void Update() override { angle += Time::deltaTime(); }
};

void BeginTrace() {
    g_traceCount = 0;
    if (!g_traces) {
        g_traces = static_cast<void**>(std::calloc(kMaxTraces * kDepth, sizeof(void*)));
        // The first backtrace loads its unwinder, which allocates: not while counting.
        void* warm[kDepth];
        const bool counting = g_counting;
        g_counting = false;
        backtrace(warm, kDepth);
        g_counting = counting;
    }
    g_tracing = g_traces != nullptr;
}

void PrintSites(int frames, double* bot, double* game, double* driver);

// Allocations per frame over `frames` frames after `warmup` frames; the places that allocated
// are listed by name.
double Measure(Engine& engine, int warmup, int frames, double* game = nullptr, double* driver = nullptr) {
    engine.Step(warmup);
    BeginTrace();
    const long long before = g_allocations;
    engine.Step(frames);
    g_tracing = false;
    const double perFrame = static_cast<double>(g_allocations - before) / frames;
    PrintSites(frames, nullptr, game, driver);
    return perFrame;
}

// A HUD as the game shows one: a few images and texts on a screen canvas.
void BuildHud() {
    GameObject* canvas = GameObject::Create("Hud");
    canvas->AddComponent<Canvas>(RenderMode::ScreenSpaceOverlay);
    for (int i = 0; i < 8; ++i) {
        GameObject* go = GameObject::Create("Icon", canvas->transform());
        RectTransform* rt = RectTransform::Of(go);
        rt->SetSizeDelta({60, 60});
        rt->SetAnchoredPosition({-300.0f + 70.0f * static_cast<float>(i), 560});
        go->AddComponent<Image>();
    }
    for (int i = 0; i < 3; ++i) {
        GameObject* go = GameObject::Create("Label", canvas->transform());
        RectTransform* rt = RectTransform::Of(go);
        rt->SetSizeDelta({300, 60});
        rt->SetAnchoredPosition({0, 400.0f - 80.0f * static_cast<float>(i)});
        auto* t = go->AddComponent<Text>("Score 1234");
        t->fontSize = 32;
        t->resizeTextForBestFit = i == 2;
    }
}

std::string Demangled(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_sname) return "?";
    int status = 0;
    char* name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : info.dli_sname;
    std::free(name);
    return out;
}

// Whether the bot (which plays in the player's place and is no part of the game) made the chain.
bool ByTheBot(void* const* chain) {
    for (int i = 1; i < kDepth && chain[i]; ++i) {
        const std::string name = Demangled(chain[i]);
        if (name.rfind("Autoplay::", 0) == 0 || name.rfind("BotSteering::", 0) == 0) return true;
    }
    return false;
}

// Whether the GL driver made the chain (a frame of it lies in the driver's libraries): the software
// renderer allocates as it draws, which is not ours to change.
bool ByTheDriver(void* const* chain) {
    for (int i = 1; i < kDepth && chain[i]; ++i) {
        Dl_info info{};
        if (!dladdr(chain[i], &info) || !info.dli_fname) continue;
        const std::string file = info.dli_fname;
        if (file.find("/dri/") != std::string::npos || file.find("libGL") != std::string::npos ||
            file.find("libgallium") != std::string::npos || file.find("libLLVM") != std::string::npos ||
            file.find("libglapi") != std::string::npos || file.find("libEGL") != std::string::npos)
            return true;
    }
    return false;
}

// The first two functions of a chain that are ours (not the allocator, this file or the standard
// library), the one that allocates and its caller.
std::string Culprit(void* const* chain) {
    std::string out;
    for (int i = 1; i < kDepth && chain[i]; ++i) {
        const std::string name = Demangled(chain[i]);
        if (name == "?" || name.rfind("operator new", 0) == 0 || name.rfind("std::", 0) == 0 ||
            name.rfind("__gnu_cxx::", 0) == 0 || name.find("Trace") != std::string::npos ||
            name.rfind("void std::", 0) == 0 || name.rfind("nlohmann::", 0) == 0 ||
            name.rfind("fmt::", 0) == 0)
            continue;
        const std::string shortName = name.substr(0, name.find('('));
        if (shortName == out) continue;  // a recursion
        if (!out.empty()) return out + "  <-  " + shortName;
        out = shortName;
    }
    return out.empty() ? "(the standard library only)" : out;
}

// Allocations per frame of the game in play: the bot plays until a segment has run for a while,
// then frames in play are counted. `bot` gets the bot's own share.
double MeasurePlay(bool windowed, double& bot, double& game, double& driver) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pushrun-alloc-XXXXXX").string();
    const std::string data = mkdtemp(pattern.data());
    double perFrame = -1;
    {
        EngineOptions options;
        options.dataDir = data;
        options.headless = !windowed;
        Engine engine(options);
        Resources::SetRoot(PUSHRUN_SOURCE_DIR "/resources");
        Random::Seed(1);
        BuildGameScene();
        if (windowed) {
            // The virtual clock, as headless: every frame is a 60th of a second of play, however
            // long llvmpipe takes to draw it.
            const double frameTime = options.frameTime;
            engine.SetClock([frameTime] { return static_cast<double>(Time::frameCount()) * frameTime; });
            Time::SetTargetFrameRate(-1);
            WindowOptions wo;
            wo.hidden = true;
            wo.keepPresentedFrame = false;  // as the game plays
            wo.width = 360;  // the game's portrait shape; the size does not change what allocates
            wo.height = 640;
            if (!engine.Service<Window>().Open(wo)) {
                std::printf("no GL context: the windowed play figure is not measured\n");
                std::error_code ec;
                std::filesystem::remove_all(data, ec);
                return -1;
            }
        }
        Autoplay::Start(0).SetSkill(1.0f, 5);
        auto playing = [] {
            MainController* main = MainController::Instance();
            return main && main->CurrentState() == GameState::Play;
        };
        int inPlay = 0;
        for (int i = 0; i < 60 * 600 && inPlay < 120; ++i) {
            engine.RunFrame();
            inPlay = playing() ? inPlay + 1 : 0;
        }
        BeginTrace();
        long long counted = 0;
        int frames = 0;
        // Frames in play only (segments, not the screens between them), until kPlayFrames counted.
        for (int i = 0; i < 60 * 600 && frames < kPlayFrames; ++i) {
            const long long before = g_allocations;
            const std::size_t tracesBefore = g_traceCount;
            const bool wasPlaying = playing();
            engine.RunFrame();
            if (!wasPlaying || !playing()) {
                g_allocations = before;
                g_traceCount = tracesBefore;  // a frame out of play, or the one that leaves it
                continue;
            }
            counted += g_allocations - before;
            ++frames;
        }
        g_tracing = false;
        if (frames > 0) perFrame = static_cast<double>(counted) / frames;
        std::printf("play%s: %d frames in play counted\n", windowed ? " windowed" : "", frames);
        if (frames > 0) PrintSites(frames, &bot, &game, &driver);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return perFrame;
}

// The places that allocated while tracing, by name with their count a frame (all of them: a
// steady frame should list none). `bot` and `game` get the two shares when asked for.
void PrintSites(int frames, double* bot, double* game, double* driver) {
    std::map<std::string, long> sites;
    long byBot = 0, byDriver = 0;
    for (std::size_t t = 0; t < g_traceCount; ++t) {
        void* const* chain = g_traces + t * kDepth;
        const bool byTheBot = ByTheBot(chain);
        const bool byTheDriver = !byTheBot && ByTheDriver(chain);
        byBot += byTheBot ? 1 : 0;
        byDriver += byTheDriver ? 1 : 0;
        ++sites[(byTheBot ? "(bot) " : byTheDriver ? "(GL driver) " : "") + Culprit(chain)];
    }
    if (bot) *bot = static_cast<double>(byBot) / frames;
    if (driver) *driver = static_cast<double>(byDriver) / frames;
    if (game) *game = static_cast<double>(static_cast<long>(g_traceCount) - byBot - byDriver) / frames;
    std::vector<std::pair<long, std::string>> top;
    for (const auto& [name, n] : sites) top.push_back({n, name});
    std::sort(top.rbegin(), top.rend());
    for (std::size_t i = 0; i < top.size() && i < 25; ++i)
        std::printf("  %8.3f per frame (%ld in %d frames)  %s\n", static_cast<double>(top[i].first) / frames,
                    top[i].first, frames, top[i].second.c_str());
    if (top.size() > 25) std::printf("  ... and %zu places more\n", top.size() - 25);
}

}  // namespace

int main() {
    g_mainThread = pthread_self();
    g_counting = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsoleLevel(LogLevel::Warning);
    double headless = 0, windowed = -1, headlessOurs = 0, windowedOurs = 0, windowedDriver = 0;
    {
        Engine engine;
        for (int i = 0; i < 1000; ++i) GameObject::Create("s")->AddComponent<Spinner>();
        // A hidden overlay, as the ad overlay waits: its components must cost nothing per frame.
        GameObject* overlay = GameObject::Create("Overlay");
        overlay->SetActive(false);
        for (int i = 0; i < 12; ++i)
            GameObject::Create("Card", overlay->transform())->AddComponent<Spinner>();
        std::printf("headless:\n");
        headless = Measure(engine, 10, 200, &headlessOurs);
    }
    {
        EngineOptions options;
        options.headless = false;
        Engine engine(options);
        Time::SetTargetFrameRate(-1);
        WindowOptions wo;
        wo.hidden = true;
        wo.keepPresentedFrame = false;  // as the game plays
        if (engine.Service<Window>().Open(wo)) {
            const double frameTime = options.frameTime;
            engine.SetClock([frameTime] { return static_cast<double>(Time::frameCount()) * frameTime; });
            BuildDemoScene();
            BuildHud();
            std::printf("windowed:\n");
            windowed = Measure(engine, 10, 200, &windowedOurs, &windowedDriver);
        } else {
            std::printf("no GL context: the windowed figure is not measured\n");
        }
    }
    double bot = 0, game = 0, driver = 0, windowedBot = 0, windowedGame = 0, windowedPlayDriver = 0;
    const double play = MeasurePlay(false, bot, game, driver);
    const double playWindowed = MeasurePlay(true, windowedBot, windowedGame, windowedPlayDriver);
    std::printf("allocations-per-frame headless: %g (ours %g)\n", headless, headlessOurs);
    std::printf("allocations-per-frame windowed: %g (ours %g, the GL driver's %g)\n", windowed, windowedOurs,
                windowedDriver);
    // What is left of the game's share is made by events (items made as blocks burst, a segment's
    // end, the network poll), listed above by name, not by every frame.
    std::printf("allocations-per-frame play: %.1f (the bot's own %.1f, the game's %.2f)\n", play, bot, game);
    std::printf(
        "allocations-per-frame play windowed: %.1f (the bot's own %.1f, the GL driver's %.1f, the game's "
        "%.2f)\n",
        playWindowed, windowedBot, windowedPlayDriver, windowedGame);
    return 0;
}
