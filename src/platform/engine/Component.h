#pragma once
// Component: behaviour attached to a GameObject, with the usual engine hooks.
//
// Hook order: Awake when the object is first active in the scene (at creation for active objects),
// OnEnable whenever it becomes enabled and active, Start once before its first Update (or fixed
// update; queued when the component becomes active and enabled), then FixedUpdate / Update /
// LateUpdate each frame, OnDisable when disabled, deactivated or destroyed, OnDestroy once when
// destroyed (if it was awake). A disabled component, or one on an inactive object, gets no calls;
// nor does one whose object was Destroy()ed this frame (it goes at the end of the frame).
// Within one hook, components run by ExecutionOrder() (lower first), then in creation order.
//
// ---- House rules for writing a component ------------------------------------------------------
// 1. Declare it as `class Foo : public ComponentT<Foo>` (or `ComponentT<Foo, BaseComponent>` below
//    another component class). AddComponent<Foo> refuses to compile otherwise: without it Foo would
//    get no frame hooks and would clone as its base type.
// 2. Cloning (Instantiate of a template or of a live tree) copies each component with its copy
//    constructor, fields as they stand. The engine's own state is never copied: a copy is born
//    unawake and gets Awake / OnEnable / Start of its own once it is active in the scene. A copy of
//    an inactive tree stays asleep - no hooks, no routines, no events - until it is activated.
// 3. Hold other objects and components as Ref<T> (T may be an interface an engine object
//    implements): a Ref reads empty once the target is destroyed, and inside a clone it points at the
//    copy when the target is in the cloned tree. Never keep raw pointers or iterators to other
//    objects across frames.
// 4. Bind handlers as Callback(this, &Foo::OnX) or Callback(this, [](Foo* self, ...) {...}): such a
//    callback holds its owner weakly (skipped and dropped once it is gone) and follows the clone. A
//    lambda capturing `this` works but cannot follow a clone (a warning says so when it is cloned).
// 5. Reset run-time state (counters, timers running, cached lookups, native handles) in OnCloned(),
//    which runs on every copy after the whole tree is copied and its references remapped, before
//    Awake. Rebuild caches of other objects there or in Awake, never in the copy constructor.
// 6. Templates come from the content registry (RegisterContent); instantiate them typed with
//    Instantiate<T>(path) and look children up with FindChild<T>(this, "Panel/Title")
//    (platform/engine/Templates.h): both log the path on a miss.
// 7. A steady frame allocates nothing: build lists once (or keep their capacity), and do not call
//    GetComponents / FindObjectsOfType / string formatting per frame.
// -------------------------------------------------------------------------------------------------
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct PointerEventData;

// What is known of one concrete component type: for each type looked for (by the id below),
// whether the concrete type is one (1), is not (0), or was not yet asked (-1). Each answer costs
// one dynamic_cast, once in the process's life; lookups then read it.
struct ConcreteType {
    std::vector<signed char> matches;
};

namespace detail {
// A process-wide small number for each type that components are looked up as.
int NewQueryTypeId();
template <class T>
int QueryTypeId() {
    static const int id = NewQueryTypeId();
    return id;
}
}  // namespace detail

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // True when the component is enabled and its object is active in the scene.
    bool isActiveAndEnabled() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Routines started on this component stop when it (or its object) is destroyed or deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called on a copy after the whole tree was cloned and references remapped, before Awake.
    virtual void OnCloned() {}

    // Hooks that the physics, UI and window layers call.
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}
    virtual void OnBeginDrag(const PointerEventData& /*event*/) {}
    virtual void OnDrag(const PointerEventData& /*event*/) {}
    virtual void OnEndDrag(const PointerEventData& /*event*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

    // Convenience lookups on the owning object.
    template <class T>
    T* GetComponent() const;

    // Makes an empty copy of the same type with the fields copied (used by cloning).
    virtual std::shared_ptr<Component> CloneComponent() const = 0;
    // The record of the concrete type (one per type, shared by all its components).
    virtual ConcreteType& concreteType() const = 0;

    // Which of the per-frame hooks the concrete type overrides, so the loop only visits those.
    enum HookBits : unsigned { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kAllHooks = 7 };
    virtual unsigned FrameHooks() const { return kAllHooks; }
    // Where the component's FixedUpdate, Update and LateUpdate run among all others: lower first,
    // equal orders in creation order. Read once, when the component joins the scene. Dispatchers
    // that must tick in a fixed order (a state machine before the timers, say) override it.
    virtual int ExecutionOrder() const { return 0; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyHookRun_ = false;
    bool startQueued_ = false;  // waits in the engine's start queue
    bool registered_ = false;   // in the scene's lists (transforms never are)
    bool indexed_ = false;      // in the engine's per-type lists (registered and on an active object)
    std::uint64_t serial_ = 0;  // registration order, which the per-type lists keep
};

namespace detail {
// `c` as a T, or nullptr: dynamic_cast's answer, with the type test read from the concrete type's
// record (no walk of the class hierarchy, no compare of type names once it was asked).
template <class T>
T* CastTo(Component* c) {
    ConcreteType& type = c->concreteType();
    const std::size_t id = static_cast<std::size_t>(QueryTypeId<T>());
    if (id >= type.matches.size()) type.matches.resize(id + 1, -1);
    signed char& known = type.matches[id];
    if (known < 0) known = dynamic_cast<T*>(c) ? 1 : 0;
    if (!known) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);  // an interface beside Component: a cross-cast
    }
}
}  // namespace detail

// Base for concrete components: supplies the clone by copy construction.
template <class Derived, class Base = Component>
class ComponentT : public Base {
public:
    using Base::Base;
    // The most derived type that supplied its own ComponentT; AddComponent<T> checks it is T.
    using ComponentSelf = Derived;
    std::shared_ptr<Component> CloneComponent() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
    ConcreteType& concreteType() const override { return type_; }
    // A hook that no class between Component and Derived overrides still has the type of
    // Component's own member.
    unsigned FrameHooks() const override {
        unsigned bits = 0;
        if (!std::is_same_v<decltype(&Derived::Update), void (Component::*)()>) bits |= Component::kUpdate;
        if (!std::is_same_v<decltype(&Derived::FixedUpdate), void (Component::*)()>)
            bits |= Component::kFixedUpdate;
        if (!std::is_same_v<decltype(&Derived::LateUpdate), void (Component::*)()>)
            bits |= Component::kLateUpdate;
        return bits;
    }

private:
    static inline ConcreteType type_;
};

}  // namespace platform
