#pragma once
// FailMenu: the screen of a failed segment. A revive in place for a rewarded ad, and, after a short
// delay, a decline button that restarts the map behind an interstitial.
//
// Each opening of the screen is left once: by the decline, or by the reward of its rewarded ad,
// whichever comes first; onClose runs at most once per opening. Leaving the screen (by the
// decline, or by anything that closes it) gives up a rewarded request still under way: a
// game-centre answer that comes later shows no ad, and a video that opens anyway changes no screen
// (its reward is dropped with one log line).
#include <memory>

#include "platform/engine/Callback.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "services/ads/AdShowListener.h"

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
    void OnDisable() override;
    unsigned FrameHooks() const override { return 0; }

    // The rewarded request under way for this opening, if any (for tests).
    const std::shared_ptr<VantoGames::ad::AdShowListener>& pendingRequest() const { return pending_; }

private:
    // Gives up the rewarded request under way, if any.
    void AbandonPending();

    int opening_ = 0;  // counts the openings of the screen
    int left_ = 0;     // the last opening that was left by one of the two paths
    std::shared_ptr<VantoGames::ad::AdShowListener> pending_;
};
