#pragma once
// Small builders the content areas share: a named lit material and a primitive shape placed
// under a parent.
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace content {

// A material of the lit shader in `color`, named so that shared materials can be told apart.
inline std::shared_ptr<platform::Material> Lit(platform::Color color, const char* name) {
    auto m = platform::Material::Create("Lit", color);
    m->SetName(name);
    return m;
}

// A built-in primitive named `name` under `parent`, at a local position and scale.
inline platform::GameObject* Shape(platform::GameObject* parent, const char* name,
                                   platform::PrimitiveType type, const platform::Vec3& position,
                                   const platform::Vec3& scale,
                                   std::shared_ptr<platform::Material> material) {
    platform::GameObject* go = platform::GameObject::Create(name, parent->transform());
    go->AddComponent<platform::MeshFilter>(platform::Mesh::Builtin(type));
    go->AddComponent<platform::MeshRenderer>(std::move(material));
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalScale(scale);
    return go;
}

}  // namespace content
