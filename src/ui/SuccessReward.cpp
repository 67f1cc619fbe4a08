#include "ui/SuccessReward.h"

#include "platform/engine/GameObject.h"
#include "ui/ResultAds.h"
#include "ui/detail/ScreenAccess.h"

SuccessReward* SuccessReward::OpenUi() {
    platform::GameObject* go = ui_detail::OpenScreen(ui_detail::ScreenTag::SuccessReward);
    return go ? go->GetComponent<SuccessReward>() : nullptr;
}

void SuccessReward::UiDisplay(std::shared_ptr<ui_detail::RewardOffer> cell) {
    _cell = std::move(cell);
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
        ui_detail::CloseScreen(ui_detail::ScreenTag::SuccessReward);
        // Left set on this path, as the decline path clears it.
        if (self->continuePlay) self->continuePlay();
    });
}

void SuccessReward::ContinuePlayGame() {
    ResultAds::InterstitialStep("ContinueWithoutReward");
    if (continuePlay) {
        auto next = std::move(continuePlay);
        continuePlay = nullptr;
        next();
    }
    ui_detail::CloseScreen(ui_detail::ScreenTag::SuccessReward);
}
