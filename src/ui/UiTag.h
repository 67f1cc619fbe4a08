#pragma once
// UiTag: the game's screens, by which the UI manager opens, hides and finds them.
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

}  // namespace Tarvel2::Ui
