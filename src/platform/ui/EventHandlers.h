#pragma once
// Which pointer events a component listens for. A component says so by deriving from these
// interfaces next to its component base, e.g.
//     class MainMenu : public ComponentT<MainMenu>, public IBeginDragHandler, public IDragHandler
// and overriding the hooks it names. The event system sends an event to the first object, from
// the one under the pointer up through its parents, that carries a listener for it, and there to
// every enabled listening component.
//
// The click and drag hooks are the ones every Component has (OnPointerClick, OnBeginDrag, OnDrag,
// OnEndDrag); declaring them here as well makes one override serve both. Press and release are
// UI-only.
#include "platform/ui/PointerEventData.h"

namespace platform {

class IEventHandler {
public:
    virtual ~IEventHandler() = default;
};

class IPointerDownHandler : public virtual IEventHandler {
public:
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IPointerUpHandler : public virtual IEventHandler {
public:
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

class IPointerClickHandler : public virtual IEventHandler {
public:
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

class IBeginDragHandler : public virtual IEventHandler {
public:
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
};

class IDragHandler : public virtual IEventHandler {
public:
    virtual void OnDrag(const PointerEventData& event) = 0;
};

class IEndDragHandler : public virtual IEventHandler {
public:
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

}  // namespace platform
