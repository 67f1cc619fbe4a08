/*
 * Creates scene objects, finds them by path or tag, and keeps each one's effective active state in
 * step with its parents. Create gets the object from the Engine, and Attach adds components to it.
 * SetActive and OnParentChanged both end in RefreshActive, which combines the object's own flag
 * with its parent's state, has the engine enable or disable the components, then descends to the
 * children.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"

namespace platform {

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& e = Engine::Current();
    // A child takes its parent's scene membership; while inScene_ is false, RefreshActive keeps it
    // inactive.
    const bool inScene = parent ? parent->gameObject()->isInScene() : true;
    GameObject* go = e.NewObject(std::move(name), inScene);
    if (parent) go->transform_->SetParent(parent, false);
    return go;
}

GameObject* GameObject::Find(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    // "/Main Camera/WorldCanvas" gives the root name "Main Camera" and leaves "WorldCanvas" for
    // the Transform; without a slash, npos makes substr take the whole path.
    const std::string_view rootName = path.substr(0, slash);
    // The scene's objects are walked in place (no list of the roots is made: Find runs every frame
    // in places); nothing here creates or destroys one.
    for (const auto& object : Engine::Current().SceneObjects()) {
        GameObject* root = object.get();
        if (root->IsDestroyed() || root->transform()->parent()) continue;
        if (root->name() != rootName || !root->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return root;
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* root : Engine::Current().RootObjects()) {
        std::vector<Transform*> stack{root->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject* go = t->gameObject();
            if (!go->activeInHierarchy()) continue;
            if (go->tag_ == tag) return go;
            // Pushed in reverse so that the first child is popped first: the walk is depth first,
            // in sibling order.
            stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
        }
    }
    return nullptr;
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    // The first component attached must be a Transform, as the cast is unchecked.
    if (!transform_) transform_ = static_cast<Transform*>(raw);
    components_.push_back(c);
    if (!inScene_ || IsDestroyed()) return;
    Engine& e = Engine::Current();
    e.Register(c);
    if (activeInHierarchy_) e.AwakeAndEnable(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_->parent();
    // A root counts as having an active parent; under an inactive parent only the object's own
    // flag changes.
    RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::OnParentChanged() {
    Transform* p = transform_->parent();
    RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = inScene_ && activeSelf_ && parentActive && !IsDestroyed();
    // Children see this object only through activeInHierarchy_, so an unchanged value ends the
    // descent here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& e = Engine::Current();
    // The per-type lists follow at once, so that the hooks below find the scene as it now is.
    for (const auto& c : components_) e.UpdateTypeLists(c.get());
    // Hooks may add components or children; work on copies.
    const auto comps = components_;
    for (const auto& c : comps) {
        if (c->IsDestroyed()) continue;
        if (now) {
            // Hooks of earlier components may have deactivated us again.
            if (!activeInHierarchy_) break;
            e.AwakeAndEnable(c.get());
        } else {
            e.Disable(c.get());
            e.StopRoutinesOf(c.get());
        }
    }
    // A hook flipped the state, and the nested call that did so deals with the children.
    if (activeInHierarchy_ != now) return;
    const auto kids = transform_->children();
    for (Transform* child : kids) child->gameObject()->RefreshActive(activeInHierarchy_);
}

int GameObject::RootIndex() const {
    int i = 0;
    for (GameObject* root : Engine::Current().RootObjects()) {
        if (root == this) return i;
        ++i;
    }
    return 0;
}

}  // namespace platform
