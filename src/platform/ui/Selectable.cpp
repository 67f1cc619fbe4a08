/*
 * Holds the pressed and interactable flags and repaints the target graphic after each change, with
 * disabled winning over pressed and pressed over normal.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"

namespace platform {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    // Without this, a control turned off in mid-press would show the pressed colour when turned on
    // again.
    if (!value) pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();  // a graphic added after the control
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->SetTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

}  // namespace platform
