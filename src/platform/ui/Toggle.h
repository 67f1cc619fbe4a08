#pragma once
// Toggle: an on/off control. A click flips it; every change of the value (by click or by SetIsOn)
// runs onValueChanged with the new value. Its graphic (a check mark) shows while it is on.
#include "platform/engine/Callback.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Toggle final : public ComponentT<Toggle, Selectable>, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    CallbackList<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(const PointerEventData& event) override;
    void Awake() override;
    void OnEnable() override;

private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace platform
