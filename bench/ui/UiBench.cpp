// The cost of UI screens that exist but are hidden. The game makes its ~15 screens once and hides
// them; only the HUD shows. Two scenes, each with the same visible HUD (images and texts, one of
// them best-fit): one with nothing else, one with 15 hidden screens of 33 nodes each (images and
// texts). Each frame runs the engine and builds the UI geometry (what the window draws), headless.
// The scenes' blocks alternate, so load drifting on the machine hits both alike; the fastest block
// of each counts.
//
//   ui-frame-ratio 15-hidden-screens/none: R   (1.0 is the goal: hidden screens cost nothing)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

GameObject* Ui(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    RectTransform* rt = RectTransform::Of(go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

void BuildHud(GameObject* canvas) {
    GameObject* hud = Ui("Hud", canvas, {0, 0}, {720, 1280});
    for (int i = 0; i < 8; ++i)
        Ui("Icon", hud, {-300.0f + 70.0f * static_cast<float>(i), 560}, {60, 60})->AddComponent<Image>();
    for (int i = 0; i < 3; ++i) {
        auto* t = Ui("Label", hud, {0, 400.0f - 80.0f * static_cast<float>(i)}, {300, 60})
                      ->AddComponent<Text>("Score " + std::to_string(1000 + i));
        t->fontSize = 32;
        t->resizeTextForBestFit = i == 2;
    }
}

void BuildHiddenScreen(GameObject* canvas, int index) {
    GameObject* screen = Ui("Screen" + std::to_string(index), canvas, {0, 0}, {720, 1280});
    for (int i = 0; i < 16; ++i) {
        GameObject* panel = Ui("Panel", screen, {0, 600.0f - 70.0f * static_cast<float>(i)}, {600, 60});
        panel->AddComponent<Image>();
        auto* t = Ui("Caption", panel, {0, 0}, {500, 50})->AddComponent<Text>("Hidden caption text");
        t->resizeTextForBestFit = true;
    }
    screen->SetActive(false);
}

// Seconds per frame over one block of frames.
double Block(bool hiddenScreens, int frames) {
    Engine engine;
    Screen::SetSize(720, 1280);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>(RenderMode::ScreenSpaceOverlay);
    BuildHud(canvas);
    if (hiddenScreens)
        for (int i = 0; i < 15; ++i) BuildHiddenScreen(canvas, i);
    UiSystem& ui = UiSystem::Get();
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame();
        ui.BuildDrawListsInPlace();
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        engine.RunFrame();
        ui.BuildDrawListsInPlace();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

}  // namespace

int main() {
    Log::SetConsoleLevel(LogLevel::Warning);
    double none = 1e9, hidden = 1e9;
    for (int rep = 0; rep < 7; ++rep) {
        none = std::min(none, Block(false, 400));
        hidden = std::min(hidden, Block(true, 400));
    }
    std::printf("ui frame: HUD only %.1f us, HUD and 15 hidden screens %.1f us\n", none * 1e6, hidden * 1e6);
    std::printf("ui-frame-ratio 15-hidden-screens/none: %.2f\n", hidden / none);
    return 0;
}
