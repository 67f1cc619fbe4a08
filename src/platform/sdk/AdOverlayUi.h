#pragma once
// AdOverlayUi: draws what the ad SDK stand-in has on screen with the UI toolkit: a full-screen
// panel for interstitials and rewarded videos (what is shown, the countdown, the close button once
// it may be used) and a strip for a displayed banner. The panel sits on a canvas above every other,
// so it also keeps pointer events from the game beneath it while an ad is up.
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/sdk/MediationTypes.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform::sdk {

class AdOverlayUi final : public IAdOverlayView, public EngineService {
public:
    // Makes the (hidden) overlay objects in the current scene; they persist across scene loads.
    // Usually made as an engine service and handed to MediationAgent::SetView.
    AdOverlayUi();
    // Takes itself out of the ad SDK, which may outlive it.
    ~AdOverlayUi() override;
    void Draw(const AdScreen& screen) override;

    // For tests: the texts as shown this frame.
    std::string TitleText() const;
    std::string CountdownText() const;
    bool PanelShown() const;
    bool CloseShown() const;
    bool BannerShown() const;

private:
    Ref<GameObject> root_;
    Ref<GameObject> panel_;
    Ref<GameObject> close_;
    Ref<GameObject> banner_;
    Ref<Image> art_;
    Ref<Text> title_;
    Ref<Text> countdown_;
    Ref<Text> bannerText_;
};

}  // namespace platform::sdk
