#pragma once
// EventSystem: turns the primary pointer into UI events, once a frame.
//
// When the pointer goes down, the topmost raycast target under it (by draw order) is hit. From it
// up through its parents, the first object with a press or click listener takes the press and the
// first with a drag listener takes the drag. Once the pointer has moved the drag threshold from
// where it went down, the drag object hears OnBeginDrag and then OnDrag on every move; if the
// press went to another object, that press no longer makes a click. When the pointer goes up,
// the press object hears OnPointerClick if it is still the click listener under the pointer, and
// a running drag ends with OnEndDrag.
#include "platform/engine/Object.h"
#include "platform/ui/PointerEventData.h"

#include <memory>
#include <vector>

namespace platform {

class Component;
class GameObject;
class UiSystem;

class EventSystem {
public:
    explicit EventSystem(UiSystem& ui) : ui_(ui) {}

    // Pixels the pointer must move from its press position before a drag begins.
    float pixelDragThreshold = 10;

    // Reads platform::Input and sends the events of this frame.
    void Process();
    // Forgets the current press without sending anything.
    void Reset();

    bool pointerDown() const { return pressed_; }
    bool dragging() const { return data_.dragging; }
    GameObject* pressTarget() const { return press_.get(); }
    GameObject* dragTarget() const { return drag_.get(); }
    // Whether `object` took the current press (controls show their pressed state by it).
    bool IsPressing(const GameObject* object) const;

private:
    PointerEventData MakeData() const;

    UiSystem& ui_;
    bool pressed_ = false;
    PointerEventData data_;
    Vec2 lastPosition_{0, 0};
    Ref<GameObject> enter_;
    Ref<GameObject> press_;
    Ref<GameObject> drag_;
    // The listeners of one send, held while they are called (a listener may add or remove
    // components); kept for its storage so a drag costs no allocation per frame.
    std::vector<std::shared_ptr<Component>> sending_;
};

}  // namespace platform
