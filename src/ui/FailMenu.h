#pragma once
// FailMenu: the screen of a failed segment. A revive in place for a rewarded ad, and, after a short
// delay, a decline button that restarts the map behind an interstitial.
#include "platform/engine/Callback.h"

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"

class FailMenu : public platform::ComponentT<FailMenu> {
public:
    platform::Action reviveWithAd;     // after the rewarded revive ad closes
    platform::Action reviveWithOutAd;  // on the decline path
    platform::Action onClose;          // after either path closed the screen
    platform::Ref<platform::Button> NoThanksBtn;
    float ones = 0.9f;  // seconds before the decline button shows

    static FailMenu* OpenUi();
    void Revive();
    void ReviveInLevel();
    platform::Routine WaitShowNoTanks();

    void OnEnable() override;
    unsigned FrameHooks() const override { return 0; }
};
