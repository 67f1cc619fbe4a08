#pragma once
// BoostMenu: the boost offer. Its button buys one boost for kPrice gold; with less gold it takes
// nothing and says so.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

class BoostMenu : public platform::ComponentT<BoostMenu> {
public:
    static constexpr int kPrice = 500;

    platform::Ref<platform::Text> gold;  // the player's gold
    int bought = 0;                      // boosts bought while open

    static BoostMenu* OpenUi();
    void Buy();
};
