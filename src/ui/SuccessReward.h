#pragma once
// SuccessReward: the reward screen of every third level while something is still locked. It shows
// the offered skin or power-up, won by watching a rewarded ad, or declined behind an interstitial.
#include <memory>
#include "platform/engine/Callback.h"

#include "catalogue/IRewardDisplay.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class SuccessReward : public platform::ComponentT<SuccessReward> {
public:
    platform::Ref<platform::Image> itemImage;
    platform::Ref<platform::Text> itemMessage;
    platform::Action continuePlay;

private:
    std::shared_ptr<IRewardDisplay> _cell;

public:
    static SuccessReward* OpenUi();
    void UiDisplay(std::shared_ptr<IRewardDisplay> cell);
    void AdGetItem();
    void ContinuePlayGame();

    unsigned FrameHooks() const override { return 0; }
};
