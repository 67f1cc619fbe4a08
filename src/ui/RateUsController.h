#pragma once
// RateUsController: the rating panel, shown once after the third level is passed while something is
// still locked. Tapping its picture opens the app's store page; the back button closes it. The
// component sits on the panel's picture; the panel is the picture's parent.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"

class RateUsController : public platform::ComponentT<RateUsController>,
                         public platform::IPointerClickHandler {
public:
    static inline platform::Ref<RateUsController> instance;
    platform::Ref<platform::Image> rateUsImage;
    platform::Ref<platform::Button> backBtn;
    std::string storePageUrl;  // a setting (see UiSettings)

    void Back();
    void OnPointerClick(const platform::PointerEventData& eventData) override;
    // What the state handlers do to show it: the panel at full size, the picture fading in.
    void Show();

    void Awake() override;
    unsigned FrameHooks() const override { return 0; }

private:
    platform::Transform* Panel() const;
};
