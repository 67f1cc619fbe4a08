#include "ui/FailMenu.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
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
    ++opening_;
    if (NoThanksBtn) NoThanksBtn->gameObject()->SetActive(false);
    StartRoutine(WaitShowNoTanks());
}

void FailMenu::OnDisable() {
    AbandonPending();
}

void FailMenu::AbandonPending() {
    if (pending_) pending_->Abandon();
    pending_.reset();
}

platform::Routine FailMenu::WaitShowNoTanks() {
    co_await platform::WaitForSeconds(ones);
    if (NoThanksBtn) NoThanksBtn->gameObject()->SetActive(true);
}

void FailMenu::Revive() {
    if (left_ == opening_) return;  // this opening was already left
    left_ = opening_;
    AbandonPending();
    ResultAds::InterstitialStep("Revive");
    reviveWithOutAd.Invoke();
    UiManager::Instance()->CloseUi(UiTag::Fail);
    onClose.Invoke();
}

void FailMenu::ReviveInLevel() {
    if (left_ == opening_) return;
    AbandonPending();  // a second tap replaces the first request
    platform::Ref<FailMenu> self = this;
    const int opening = opening_;
    pending_ = ResultAds::RewardedStep("ReviveInLevel", [self, opening] {
        // The listener of an abandoned request never gets here; this guards a screen that is gone
        // or was shown again meanwhile all the same.
        if (!self || self->opening_ != opening || self->left_ == opening) {
            platform::Log::Warning("fail screen: a revive reward for an opening already left; dropped");
            return;
        }
        self->left_ = opening;
        // Held until the end of this call: the request's listener owns the callback running now.
        const auto keep = std::move(self->pending_);
        self->reviveWithAd.Invoke();
        UiManager::Instance()->CloseUi(UiTag::Fail);
        if (self) self->onClose.Invoke();
    });
}
