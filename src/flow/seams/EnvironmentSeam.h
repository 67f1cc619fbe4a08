#pragma once
// Stand-in for the scenery of a map until the environment dressing is built: an empty object at
// the map's position, so that the flow can create, move and destroy a map's scenery.
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

inline platform::GameObject* CreateEnvironmentSeam(platform::Transform* parent, bool /*normal*/) {
    platform::GameObject* go = platform::GameObject::Create("Environment");
    if (parent) go->transform()->SetPosition(parent->position());
    return go;
}
