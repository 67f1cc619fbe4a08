/*
 * Searches a scene-object tree by recursive descent, where the first match ends the search and
 * leaves later siblings unvisited.
 */
#include "base/RegisterApi.h"

platform::GameObject* RegisterApi::FindInAllChild(platform::GameObject* parent, std::string_view targetName) {
    if (!parent) return nullptr;
    if (parent->name() == targetName) return parent;
    for (platform::Transform* child : parent->transform()->children())
        if (platform::GameObject* hit = FindInAllChild(child->gameObject(), targetName)) return hit;
    return nullptr;
}
