#pragma once
// Button: runs its click list when clicked while interactable.
#include "platform/engine/Callback.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Button final : public ComponentT<Button, Selectable>, public IPointerClickHandler {
public:
    Action onClick;

    void OnPointerClick(const PointerEventData& event) override;
};

}  // namespace platform
