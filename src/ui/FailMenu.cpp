#include "ui/FailMenu.h"

#include "platform/engine/GameObject.h"
#include "ui/ResultAds.h"
#include "ui/detail/ScreenAccess.h"

FailMenu* FailMenu::OpenUi() {
    platform::GameObject* go = ui_detail::OpenScreen(ui_detail::ScreenTag::Fail);
    return go ? go->GetComponent<FailMenu>() : nullptr;
}

void FailMenu::OnEnable() {
    if (NoThanksBtn) NoThanksBtn->gameObject()->SetActive(false);
    StartRoutine(WaitShowNoTanks());
}

platform::Routine FailMenu::WaitShowNoTanks() {
    co_await platform::WaitForSeconds(ones);
    if (NoThanksBtn) NoThanksBtn->gameObject()->SetActive(true);
}

void FailMenu::Revive() {
    ResultAds::InterstitialStep("Revive");
    if (reviveWithOutAd) reviveWithOutAd();
    ui_detail::CloseScreen(ui_detail::ScreenTag::Fail);
    if (onClose) onClose();
}

void FailMenu::ReviveInLevel() {
    platform::Ref<FailMenu> self = this;
    ResultAds::RewardedStep("ReviveInLevel", [self] {
        if (!self) return;
        if (self->reviveWithAd) self->reviveWithAd();
        ui_detail::CloseScreen(ui_detail::ScreenTag::Fail);
        if (self->onClose) self->onClose();
    });
}
