/*
 * Runs the reward screen: UiDisplay hands it the offered item, then the player leaves through
 * AdGetItem or ContinuePlayGame, and both run continuePlay.
 */
#include "ui/SuccessReward.h"

#include "platform/engine/GameObject.h"
#include "ui/ResultAds.h"
#include "ui/UiManager.h"
#include "ui/UiTag.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

SuccessReward* SuccessReward::OpenUi() {
    platform::GameObject* go = UiManager::Instance()->OpenUi(UiTag::SuccessReward);
    return go ? go->GetComponent<SuccessReward>() : nullptr;
}

void SuccessReward::UiDisplay(std::shared_ptr<IRewardDisplay> cell) {
    _cell = std::move(cell);
    // A null cell still replaces the former one, so a later AdGetItem closes and continues without
    // awarding anything.
    if (!_cell) return;
    _cell->RewardImageDisplay(itemImage.get());
    if (itemImage) itemImage->SetNativeSize();
    _cell->TextDisplay(itemMessage.get());
}

void SuccessReward::AdGetItem() {
    platform::Ref<SuccessReward> self = this;
    ResultAds::RewardedStep("GetReward", [self] {
        if (!self) return;
        if (self->_cell) self->_cell->AdAction();
        UiManager::Instance()->CloseUi(UiTag::SuccessReward);
        // Left set on this path, as the decline path clears it.
        if (self) self->continuePlay.Invoke();
    });
}

void SuccessReward::ContinuePlayGame() {
    ResultAds::InterstitialStep("ContinueWithoutReward");
    // Copied and cleared before the call, so a continuation that assigns continuePlay anew keeps
    // its assignment.
    const platform::Action next = continuePlay;
    continuePlay.Clear();
    next.Invoke();
    UiManager::Instance()->CloseUi(UiTag::SuccessReward);
}
