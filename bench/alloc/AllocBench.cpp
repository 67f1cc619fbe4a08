// Heap allocations per steady frame, counted by replacing the global operator new of this program:
// every C++ allocation of the engine, the game layers and the standard library counts; the GL
// driver (Mesa, written in C, allocating with malloc) is not counted, so the windowed figure is the
// allocations our code makes.
//
//   allocations-per-frame headless: N   1000 updating components and a hidden overlay, no window
//   allocations-per-frame windowed: N   the demo scene with a HUD of images and texts, offscreen
#include <cstdio>
#include <cstdlib>
#include <new>

#include "content/DemoScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
long long g_allocations = 0;
}

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    ++g_allocations;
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

}  // namespace

int main() {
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
    std::printf("allocations-per-frame headless: %g\n", headless);
    std::printf("allocations-per-frame windowed: %g\n", windowed);
    return 0;
}
