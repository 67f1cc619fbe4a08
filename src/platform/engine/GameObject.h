#pragma once
// GameObject: a named, tagged scene object with a Transform and components.
//
// Objects are owned by the engine: Create() puts one in the scene (or, under a template parent,
// in that template). Keep Ref<GameObject> to hold on to one across frames.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform {

class GameObject final : public Object {
public:
    // A new active object named `name`, child of `parent` when given (in the parent's world).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The active object at a hierarchy path from a root ("Main Camera/WorldCanvas"), or nullptr.
    static GameObject* Find(std::string_view path);
    static GameObject* FindWithTag(std::string_view tag);

    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // In the scene (false for templates and their parts).
    bool isInScene() const { return inScene_; }
    bool isPersistent() const { return persistent_; }
    void SetPersistent(bool persistent = true) { persistent_ = persistent; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_same_v<typename T::ComponentSelf, T>,
                      "a component type derives from ComponentT<Type, Base>, naming itself: without it it "
                      "gets no frame hooks and clones as its base type");
        auto c = std::make_shared<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = detail::CastTo<T>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = detail::CastTo<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    // Depth first through this object and its children.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same appended to `out`, which keeps its storage: code that looks every frame calls
    // this with a member list so a steady frame allocates nothing.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = detail::CastTo<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    GameObject() = default;

    void Attach(std::shared_ptr<Component> c);
    void OnParentChanged();
    void RefreshActive(bool parentActive);
    int RootIndex() const;

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inScene_ = false;
    bool persistent_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace platform
