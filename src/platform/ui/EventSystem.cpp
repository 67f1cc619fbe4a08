/*
 * Turns polled mouse input into press, drag, release and click events for UI objects. A press
 * raycasts once and fixes two receivers, one for the press and one for the drag; later calls send
 * to these, wherever the pointer has moved. Movement is handled before the release, and a release
 * or a lost button ends in Reset. Handlers receive a snapshot from MakeData, not the live state.
 */
#include "platform/ui/EventSystem.h"

#include <glm/geometric.hpp>

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

template <class Handler>
bool HasHandler(const GameObject* go) {
    // A disabled listener does not count, so the search moves on to the parent.
    for (const auto& c : go->components())
        if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The first object from `go` up through its parents with an enabled listener of one of the kinds.
template <class... Handlers>
GameObject* FindHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if ((HasHandler<Handlers>(t->gameObject()) || ...)) return t->gameObject();
    return nullptr;
}

// Calls `fn` on every enabled component of `go` that listens with `Handler`. The components are
// held in `held` while they are called (a listener may add or remove components).
template <class Handler, class Fn>
void Send(GameObject* go, std::vector<std::shared_ptr<Component>>& held, Fn fn) {
    if (!go) return;
    held.assign(go->components().begin(), go->components().end());
    for (const auto& c : held) {
        // Tested right before each call, as an earlier listener may have destroyed or disabled
        // this one.
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<Handler*>(c.get())) fn(*h);
    }
    held.clear();
}

}  // namespace

// The object pointers are filled in at the time of the call, so a new snapshot is needed once
// press_ or data_ has changed.
PointerEventData EventSystem::MakeData() const {
    PointerEventData d = data_;
    d.pointerEnter = enter_.get();
    d.pointerPress = press_.get();
    d.pointerDrag = drag_.get();
    return d;
}

// Turns false when a drag by another object takes over the press.
bool EventSystem::IsPressing(const GameObject* object) const {
    return pressed_ && object && press_.get() == object;
}

void EventSystem::Reset() {
    pressed_ = false;
    data_ = PointerEventData{};
    enter_ = nullptr;
    press_ = nullptr;
    drag_ = nullptr;
}

void EventSystem::Process() {
    const Vec2 position = Input::mousePosition();
    const bool down = Input::GetMouseButtonDown();
    const bool up = Input::GetMouseButtonUp();

    if (down) {
        Reset();
        pressed_ = true;
        Graphic* hit = ui_.Raycast(position);
        GameObject* over = hit ? hit->gameObject() : nullptr;
        enter_ = over;
        data_.position = data_.pressPosition = lastPosition_ = position;
        data_.delta = {0, 0};
        data_.eligibleForClick = true;
        data_.clickCount = 1;
        // An object listening for presses wins over one listening only for clicks, even if the
        // latter is nearer to the hit.
        GameObject* pressObject = FindHandler<IPointerDownHandler>(over);
        if (!pressObject) pressObject = FindHandler<IPointerClickHandler>(over);
        press_ = pressObject;
        // May be a parent of the pressed object, such as a draggable panel around a button.
        drag_ = FindHandler<IDragHandler, IBeginDragHandler, IEndDragHandler>(over);
        const PointerEventData e = MakeData();
        Send<IPointerDownHandler>(press_.get(), sending_,
                                  [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    }
    if (!pressed_) return;

    // Movement (also on the frame of the press and of the release).
    data_.position = position;
    data_.delta = position - lastPosition_;
    lastPosition_ = position;
    // Measured from the press point, not per frame: with a threshold of 10, steps of 4 pixels in a
    // line start the drag on the third.
    if (drag_ && !data_.dragging && glm::length(position - data_.pressPosition) >= pixelDragThreshold) {
        data_.dragging = true;
        // When another object drags, the pressed one gets its release now and loses the click. An
        // object that is both keeps its press and can still be clicked after the drag.
        if (press_.get() != drag_.get()) {
            const PointerEventData e = MakeData();
            Send<IPointerUpHandler>(press_.get(), sending_, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            data_.eligibleForClick = false;
            press_ = nullptr;
        }
        const PointerEventData e = MakeData();
        Send<IBeginDragHandler>(drag_.get(), sending_, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    }
    // Can follow the begin event in the same call; a resting pointer sends nothing.
    if (data_.dragging && drag_ && data_.delta != Vec2(0, 0)) {
        const PointerEventData e = MakeData();
        Send<IDragHandler>(drag_.get(), sending_, [&](IDragHandler& h) { h.OnDrag(e); });
    }

    if (up) {
        Graphic* hit = ui_.Raycast(position);
        GameObject* over = hit ? hit->gameObject() : nullptr;
        enter_ = over;
        const PointerEventData e = MakeData();
        Send<IPointerUpHandler>(press_.get(), sending_, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        GameObject* clickObject = FindHandler<IPointerClickHandler>(over);
        // Releasing over a different button clicks neither. press_ is read again here because the
        // release handler may have changed things.
        if (press_ && press_.get() == clickObject && data_.eligibleForClick)
            Send<IPointerClickHandler>(clickObject, sending_,
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        // Sent last, after release and click, and only if the threshold was passed.
        if (data_.dragging && drag_)
            Send<IEndDragHandler>(drag_.get(), sending_, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
        Reset();
    } else if (!Input::GetMouseButton()) {
        Reset();  // the press ended without a release we saw (input reset)
    }
}

}  // namespace platform
