// Heap allocations per steady frame, counted by replacing the global operator new of this program:
// every C++ allocation of the engine, the game layers and the standard library counts; the GL
// driver (Mesa, written in C, allocating with malloc) is not counted, so the windowed figure is the
// allocations our code makes.
//
//   allocations-per-frame headless: N   1000 updating components and a hidden overlay, no window
//   allocations-per-frame windowed: N   the demo scene with a HUD of images and texts, offscreen
//   allocations-per-frame play: N       the game scene headless, the bot steering the board through
//                                       a segment (frames in play only, after the segment began)
//   allocations-per-frame play windowed: N   the same drawn offscreen (renderer, HUD, world labels)
// The bot plays in the player's place and is no part of the game: the play lines give its share
// apart, and the game's is what the goal of 0 is about.
// With --trace the play figure also names the places that allocate most (the first function of
// each call chain outside the standard library and the allocator), for the ones who own them.
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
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

// The replacements below pair malloc with free on purpose; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++g_allocations;
    Trace();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    ++g_allocations;
    Trace();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace platform;

namespace {

class Spinner : public ComponentT<Spinner> {
public:
    float angle = 0;
    void Update() override { angle += Time::deltaTime(); }
};

// Allocations per frame over `frames` frames after `warmup` frames.
double Measure(Engine& engine, int warmup, int frames) {
    engine.Step(warmup);
    const long long before = g_allocations;
    engine.Step(frames);
    return static_cast<double>(g_allocations - before) / frames;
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
double MeasurePlay(bool trace, bool windowed, double& bot, double& game) {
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
            Time::SetTargetFrameRate(-1);
            WindowOptions wo;
            wo.hidden = true;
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
        g_traceCount = 0;
        g_traces = static_cast<void**>(std::calloc(kMaxTraces * kDepth, sizeof(void*)));
        g_tracing = g_traces != nullptr;
        long long counted = 0;
        int frames = 0;
        for (int i = 0; i < 600 && playing(); ++i) {
            const long long before = g_allocations;
            const std::size_t tracesBefore = g_traceCount;
            engine.RunFrame();
            if (!playing()) {
                g_traceCount = tracesBefore;  // the frame that left play is not counted
                break;
            }
            counted += g_allocations - before;
            ++frames;
        }
        g_tracing = false;
        if (frames > 0) perFrame = static_cast<double>(counted) / frames;
        std::printf("play%s: %d frames in play counted\n", windowed ? " windowed" : "", frames);
        if (frames > 0) {
            std::map<std::string, long> sites;
            long byBot = 0;
            for (std::size_t t = 0; t < g_traceCount; ++t) {
                const bool byTheBot = ByTheBot(g_traces + t * kDepth);
                byBot += byTheBot ? 1 : 0;
                if (trace) ++sites[(byTheBot ? "(bot) " : "") + Culprit(g_traces + t * kDepth)];
            }
            bot = static_cast<double>(byBot) / frames;
            game = static_cast<double>(static_cast<long>(g_traceCount) - byBot) / frames;
            std::vector<std::pair<long, std::string>> top;
            for (const auto& [name, n] : sites) top.push_back({n, name});
            std::sort(top.rbegin(), top.rend());
            for (std::size_t i = 0; i < top.size() && i < 20; ++i)
                std::printf("  %8.2f per frame  %s\n", static_cast<double>(top[i].first) / frames,
                            top[i].second.c_str());
        }
    }
    std::free(g_traces);
    g_traces = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return perFrame;
}

}  // namespace

int main(int argc, char** argv) {
    const bool trace = argc > 1 && std::strcmp(argv[1], "--trace") == 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsoleLevel(LogLevel::Warning);
    double headless = 0, windowed = -1;
    {
        Engine engine;
        for (int i = 0; i < 1000; ++i) GameObject::Create("s")->AddComponent<Spinner>();
        // A hidden overlay, as the ad overlay waits: its components must cost nothing per frame.
        GameObject* overlay = GameObject::Create("Overlay");
        overlay->SetActive(false);
        for (int i = 0; i < 12; ++i)
            GameObject::Create("Card", overlay->transform())->AddComponent<Spinner>();
        headless = Measure(engine, 10, 200);
    }
    {
        EngineOptions options;
        options.headless = false;
        Engine engine(options);
        Time::SetTargetFrameRate(-1);
        WindowOptions wo;
        wo.hidden = true;
        if (engine.Service<Window>().Open(wo)) {
            BuildDemoScene();
            BuildHud();
            windowed = Measure(engine, 10, 100);
        } else {
            std::printf("no GL context: the windowed figure is not measured\n");
        }
    }
    double bot = 0, game = 0, windowedBot = 0, windowedGame = 0;
    const double play = MeasurePlay(trace, false, bot, game);
    const double playWindowed = MeasurePlay(trace, true, windowedBot, windowedGame);
    std::printf("allocations-per-frame headless: %g\n", headless);
    std::printf("allocations-per-frame windowed: %g\n", windowed);
    // The game's share with two decimals: what is left of it is made by events (a segment's end
    // starts the push stroke's tween and the judging clock), not by every frame.
    std::printf("allocations-per-frame play: %.1f (the bot's own %.1f, the game's %.2f)\n", play, bot, game);
    std::printf("allocations-per-frame play windowed: %.1f (the bot's own %.1f, the game's %.2f)\n",
                playWindowed, windowedBot, windowedGame);
    return 0;
}
