/*
 * Opens the screen, holds back its decline button and routes the two revive choices. Both run in
 * the same order: ad step, revive callback, closing the screen, onClose.
 */
#include "ui/FailMenu.h"

#include "platform/engine/GameObject.h"
#include "ui/ResultAds.h"
#include "ui/UiManager.h"
#include "ui/UiTag.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

FailMenu* FailMenu::OpenUi() {
    platform::GameObject* go = UiManager::Instance()->OpenUi(UiTag::Fail);
    return go ? go->GetComponent<FailMenu>() : nullptr;
}

void FailMenu::OnEnable() {
    // Hidden on every enable, so a reopened screen makes the player wait again.
    if (NoThanksBtn) NoThanksBtn->gameObject()->SetActive(false);
    StartRoutine(WaitShowNoTanks());
}

platform::Routine FailMenu::WaitShowNoTanks() {
    co_await platform::WaitForSeconds(ones);
    if (NoThanksBtn) NoThanksBtn->gameObject()->SetActive(true);
}

void FailMenu::Revive() {
    ResultAds::InterstitialStep("Revive");
    reviveWithOutAd.Invoke();
    UiManager::Instance()->CloseUi(UiTag::Fail);
    onClose.Invoke();
}

void FailMenu::ReviveInLevel() {
    // The menu may be destroyed before the ad step calls back, or by the revive handler or
    // CloseUi, hence the two checks.
    platform::Ref<FailMenu> self = this;
    ResultAds::RewardedStep("ReviveInLevel", [self] {
        if (!self) return;
        self->reviveWithAd.Invoke();
        UiManager::Instance()->CloseUi(UiTag::Fail);
        if (self) self->onClose.Invoke();
    });
}
