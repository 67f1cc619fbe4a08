#pragma once
// SuccessNormal: the screen of a passed map. The level number, the progress towards the reward of
// every third level, and its continue button (or a tap anywhere) continues behind an interstitial.
#include <string>

#include "platform/engine/Callback.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class SuccessNormal : public platform::ComponentT<SuccessNormal>, public platform::IPointerClickHandler {
public:
    platform::Ref<platform::Text> titleText;
    platform::Ref<platform::Image> rewardProgress;
    platform::Ref<platform::GameObject> progressObj;
    platform::Ref<platform::Text> textProgress;
    platform::Action onClose;  // run once when the screen is left

    static SuccessNormal* OpenUi();
    void ProgressDisplayOrHide(bool hide);
    void HideProgress();
    void DisplayProgress(int level);
    void OnPointerClick(const platform::PointerEventData& eventData) override;
    // The screen's continue button: the same as a tap anywhere.
    void Continue();

    // "LEVEL{0}" in the current language with `level` in place of {0}.
    static std::string TitleFor(int level);

    unsigned FrameHooks() const override { return 0; }
};
