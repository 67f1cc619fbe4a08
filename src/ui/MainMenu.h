#pragma once
// MainMenu: the start screen. A drag anywhere on it starts play; it carries the title logo, the
// vibration and sound toggles (both read inverted: on means switched off) and the shop button.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

class MainMenu : public platform::ComponentT<MainMenu>,
                 public platform::IBeginDragHandler,
                 public platform::IDragHandler {
public:
    platform::Ref<platform::Image> title;
    platform::Ref<platform::Toggle> vibrate;  // on: vibration is off

    // Opens the menu, draws it above its siblings and refreshes the vibration toggle.
    static MainMenu* OpenUi();

    void HideMainTitle();
    void OpenShop();
    void VibrateDisplay();
    void SetVibrate(bool canVibrate);
    void SetSound(bool canPlaySound);

    void OnBeginDrag(const platform::PointerEventData& eventData) override;
    void OnDrag(const platform::PointerEventData& eventData) override;

    void Start() override;
    unsigned FrameHooks() const override { return 0; }
};
