#pragma once
// UiTag: the game's screens, by which the UI manager opens, hides and finds them, and where each
// screen is made.
#include <cstdint>

namespace Tarvel2::Ui {

enum class UiTag : std::int32_t {
    Main = 0,           // main menu
    Game = 1,           // in-game screen
    Fail = 2,           // fail screen
    Score = 3,          // floating score display
    SuccessNormal = 4,  // success screen
    SuccessReward = 5,  // reward screen
    Shop = 6,           // shop
    NoAdNotice = 7,     // notice shown when no ad is available
};

// The canvas a screen is shown on: the screen's own, or the world canvas under the main camera.
enum class UiCanvas : std::int32_t { Screen, World };

// A screen's entry: its tag, the name of its template under "Prefabs/Ui/" (also the name of the
// screen's root object) and its canvas.
struct UiScreen {
    UiTag tag;
    const char* templateName;
    UiCanvas canvas;
};

inline constexpr UiScreen kUiScreens[] = {
    {UiTag::Main, "Main", UiCanvas::Screen},
    {UiTag::Game, "Game", UiCanvas::Screen},
    {UiTag::Fail, "Fail", UiCanvas::Screen},
    {UiTag::SuccessNormal, "SuccessNormal", UiCanvas::World},
    {UiTag::SuccessReward, "SuccessReward", UiCanvas::Screen},
    {UiTag::Shop, "Shop", UiCanvas::Screen},
    {UiTag::Score, "Score", UiCanvas::World},
    {UiTag::NoAdNotice, "NoADNotice", UiCanvas::Screen},  // the notice's template is spelled with a capital D
};

}  // namespace Tarvel2::Ui
