#pragma once
// Opening, hiding and finding screens by tag, for the screens of this folder. It stands in for the
// screen manager until that joins the build: screens are made once from their template under
// "Prefabs/Ui/" as children of their canvas, then shown and hidden.
#include <cstdint>

#include "platform/engine/GameObject.h"

namespace ui_detail {

enum class ScreenTag : std::int32_t {
    Main = 0,
    Game = 1,
    Fail = 2,
    Score = 3,
    SuccessNormal = 4,
    SuccessReward = 5,
    Shop = 6,
    NoAdNotice = 7,
};

platform::GameObject* OpenScreen(ScreenTag tag);
platform::GameObject* CloseScreen(ScreenTag tag);
platform::GameObject* GetScreen(ScreenTag tag);
// Forgets every screen (tests).
void ForgetScreens();

}  // namespace ui_detail
