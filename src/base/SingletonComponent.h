#pragma once
// SingletonComponent<T>: base of a service-layer scene component that exists once.
//
// Instance() adopts the first active T in the scene, or else makes one on a new persistent scene
// object named after T's short type name (logging "Create singleton object: <name>"). Every T
// checks itself when it wakes up: the first one becomes the instance and runs AwakeValidly(); a
// later duplicate destroys itself at once (its scene object stays) and runs nothing more, so it
// never receives a frame call.
//
// Derived managers put their set-up in AwakeValidly(), not in Awake().
#include "base/TypeName.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

template <class T>
class SingletonComponent : public platform::ComponentT<T> {
public:
    static T* Instance() { return CreateInstance(); }

    static T* CreateInstance() {
        if (T* live = instance.get()) return live;  // the common case: no scene search, no name
        if (platform::Engine::Exists()) instance = platform::FindObjectOfType<T>();
        const std::string name = ShortTypeName<T>();
        if (!instance && platform::Engine::Exists()) {
            platform::Log::Info("Create singleton object: {0}", name);
            platform::GameObject* go = platform::GameObject::Create(name);
            go->SetPersistent(true);
            T* made = go->template AddComponent<T>();
            if (!instance && !made->IsDestroyed()) instance = made;
        }
        if (!instance) {
            platform::Log::Warning("Can't find singleton object: {}", name);
            platform::Log::Error("Can't create singleton object: {}", name);
            return nullptr;
        }
        return instance.get();
    }

    static bool IsInstantiated() { return static_cast<bool>(instance); }

    void Awake() final {
        if (CheckInstance()) AwakeValidly();
    }

    // Keeps this component's scene object across scene loads.
    void MakePersistent() {
        if (platform::GameObject* go = this->gameObject()) go->SetPersistent(true);
    }

protected:
    virtual void AwakeValidly() {}

    // Adopts this component when there is no instance yet; destroys it when it is a duplicate.
    bool CheckInstance() {
        T* self = static_cast<T*>(this);
        if (!instance) {
            instance = self;
            MakePersistent();
            return true;
        }
        if (instance.get() == self) return true;
        platform::DestroyImmediate(this);
        return false;
    }

    static inline platform::Ref<T> instance;
};
