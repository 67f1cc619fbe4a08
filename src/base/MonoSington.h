#pragma once
// MonoSington<T>: base of a scene component of which the game keeps exactly one, made on demand.
//
// The first use of Instance() (or the first after the component was destroyed) makes a new scene
// object named after T's qualified type name (see TypeName.h), attaches a new T to it (T's Awake
// runs now, while the instance is still empty), stores it, marks the object persistent across
// scene loads and then calls Constructor(). Instance() never adopts a T already in the scene.
//
// The instance is held as a weak reference: once its object is destroyed (also when the engine
// goes away) the next Instance() makes a fresh one.
#include "base/TypeName.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

template <class T>
class MonoSington : public platform::ComponentT<T> {
public:
    static T* Instance() {
        if (T* live = _instance.get()) return live;
        platform::GameObject* go = platform::GameObject::Create(QualifiedTypeName<T>());
        T* made = go->template AddComponent<T>();
        _instance = made;
        go->SetPersistent(true);
        made->Constructor();
        return _instance.get();
    }

    // Set-up that needs the instance to be published already.
    virtual void Constructor() {}

    // Forgets the instance, then destroys its scene object: at once when `immediate`, else at the
    // end of the frame.
    virtual void Dispose(bool immediate) {
        if (_instance.get() == static_cast<T*>(this)) _instance.Reset();
        platform::GameObject* go = this->gameObject();
        if (!go) return;
        if (immediate) {
            platform::DestroyImmediate(go);
        } else {
            platform::Destroy(go);
        }
    }

protected:
    static inline platform::Ref<T> _instance;
};
