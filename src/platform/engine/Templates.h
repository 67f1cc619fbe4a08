#pragma once
// Typed templates and typed lookups, each logging what it missed.
//
//     auto* menu = Instantiate<MainMenu>("Prefabs/Ui/MainMenu", canvas);   // the root's MainMenu
//     auto* label = FindChild<Text>(menu, "Panel/Title");                  // a child's Text
//     constexpr Template<MainMenu> kMainMenu{"Prefabs/Ui/MainMenu"};       // a typed handle
//     kMainMenu.Instantiate(canvas);
//
// A miss (no template at the path, no such child, or the object lacks the component) returns null
// and writes one warning naming the path and the type, so a typo shows in the log at once.
//
// Where templates come from: every template the game makes is registered once per engine by the
// content registry (RegisterContent in src/content/ContentRegistry.h), which the app and the tests
// call; Engine::TemplatePaths() lists what was registered.
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace platform {

namespace detail {
// A readable name of a type for log lines ("MainMenu", "platform::Text").
std::string ReadableTypeName(const std::type_info& type);
void LogMissingComponent(std::string_view where, std::string_view path, const std::type_info& type);
void LogMissingChild(std::string_view owner, std::string_view path);
}  // namespace detail

// The copy of the template at `path`, as its root's component T (or its root, for GameObject).
template <class T>
T* Instantiate(const std::string& path, Transform* parent = nullptr) {
    GameObject* t = Resources::Load(path);  // logs a missing path
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return Engine::Current().Instantiate(t, parent);
    } else {
        if (!t->GetComponent<T>()) {
            detail::LogMissingComponent("template", path, typeid(T));
            return nullptr;
        }
        GameObject* copy = Engine::Current().Instantiate(t, parent);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
}

// The component T on the object at `path` below `from` (inactive objects included), or the
// object itself for GameObject.
template <class T>
T* FindChild(const Transform* from, std::string_view path) {
    if (!from) {
        detail::LogMissingChild("(null)", path);
        return nullptr;
    }
    Transform* t = from->Find(path);
    if (!t) {
        detail::LogMissingChild(from->gameObject()->name(), path);
        return nullptr;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        return t->gameObject();
    } else {
        T* c = t->gameObject()->GetComponent<T>();
        if (!c) detail::LogMissingComponent("below '" + from->gameObject()->name() + "'", path, typeid(T));
        return c;
    }
}
template <class T>
T* FindChild(const GameObject* from, std::string_view path) {
    return FindChild<T>(from ? from->transform() : nullptr, path);
}
template <class T>
T* FindChild(const Component* from, std::string_view path) {
    return FindChild<T>(from ? from->transform() : nullptr, path);
}

// A template path that knows the component its root carries.
template <class T>
struct Template {
    std::string_view path;
    T* Instantiate(Transform* parent = nullptr) const {
        return platform::Instantiate<T>(std::string(path), parent);
    }
    GameObject* Load() const { return Resources::Load(std::string(path)); }
};

}  // namespace platform
