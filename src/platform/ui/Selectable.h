#pragma once
// Selectable: what buttons and toggles share — whether they respond, and the tint of their target
// graphic for the normal, pressed and disabled states.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<Graphic> targetGraphic;  // tinted by the state; the graphic on the same object by default
    Vec4 normalColor{1, 1, 1, 1};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    bool isPressed() const { return pressed_; }
    // Responds to the pointer: interactable, enabled and active.
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void Awake() override;
    void OnDisable() override;

protected:
    void ApplyTint();
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace platform
