/*
 * Tracks the enabled renderers, gives mesh filters and renderers private copies on demand, and
 * computes world boxes. Enabling puts a renderer on one shared list; disabling or destroying it
 * takes it off. An ownership flag decides whether asking for a mesh or material copies it first,
 * and assigning a shared one clears that flag.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

// Created on first use, so it exists whenever the first renderer is enabled.
std::vector<Renderer*>& Enabled() {
    static std::vector<Renderer*> list;
    return list;
}

// The world box of a local box under `m`.
Bounds TransformBounds(const Bounds& local, const Mat4& m) {
    // The centre moves as a point, while each world extent sums the absolute matrix entries times
    // the local extents. Extents (1, 1, 0) turned 45 degrees about z give about 1.41 in x and y.
    const Vec3 c = Vec3(m * Vec4(local.center, 1));
    Vec3 e(0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * local.extents[j];
    return {c, e};
}

}  // namespace

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (!ownsMesh_ && mesh_) {
        auto copy = std::make_shared<Mesh>(*mesh_);
        copy->SetName(mesh_->name() + " (Instance)");
        mesh_ = std::move(copy);
    }
    ownsMesh_ = true;
    if (!mesh_) mesh_ = Mesh::Create();
    return mesh_;
}

Renderer::Renderer(const Renderer& other)
    : Component(other), sortingOrder(other.sortingOrder), material_(other.material_), ownsMaterial_(false) {}

// Leaves no dangling pointer in the list if the renderer was still enabled; otherwise this finds
// nothing.
Renderer::~Renderer() {
    std::erase(Enabled(), this);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    ownsMaterial_ = false;
}

const std::shared_ptr<Material>& Renderer::material() {
    if (!ownsMaterial_) {
        material_ = Material::Instance(material_ ? *material_ : *DefaultMaterial());
        ownsMaterial_ = true;
    }
    return material_;
}

std::shared_ptr<Material> Renderer::DefaultMaterial() const {
    static const auto fallback = [] {
        auto m = Material::Create("Lit");
        m->SetName("Default-Material");
        return m;
    }();
    return fallback;
}

const std::vector<Renderer*>& Renderer::All() {
    return Enabled();
}

void Renderer::OnEnable() {
    // The search keeps a renderer from being listed, and so drawn, twice.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void Renderer::OnDisable() {
    std::erase(Enabled(), this);
}

const std::shared_ptr<Mesh>& MeshRenderer::mesh() const {
    // Gives the function something lasting to refer to when there is no filter.
    static const std::shared_ptr<Mesh> none;
    const MeshFilter* f = gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr;
    return f ? f->sharedMesh() : none;
}

Bounds MeshRenderer::bounds() const {
    const auto& m = mesh();
    if (!m) return {transform()->position(), Vec3(0)};
    return TransformBounds(m->bounds(), transform()->localToWorldMatrix());
}

Mat4 SpriteRenderer::localQuadMatrix() const {
    // Without a sprite the zero matrix shrinks the quad to a point.
    if (!sprite) return Mat4(0.0f);
    const Vec2 size = sprite->size();
    // Moves the quad so that the pivot lands on the origin: size (2, 1) with pivot (0, 0) shifts
    // it by (1, 0.5). Scaling applies before this shift, so flipping mirrors about the quad's
    // centre, not the pivot.
    const Vec2 pivotOffset = (Vec2(0.5f) - sprite->pivot()) * size;
    Mat4 m = glm::translate(Mat4(1.0f), Vec3(pivotOffset, 0));
    return glm::scale(m, Vec3(size.x * (flipX ? -1.0f : 1.0f), size.y * (flipY ? -1.0f : 1.0f), 1));
}

Bounds SpriteRenderer::bounds() const {
    return TransformBounds({Vec3(0), Vec3(0.5f, 0.5f, 0)},
                           transform()->localToWorldMatrix() * localQuadMatrix());
}

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() const {
    static const auto sprites = [] {
        auto m = Material::Create("Transparent");
        m->SetName("Sprites-Default");
        return m;
    }();
    return sprites;
}

GameObject* CreatePrimitive(PrimitiveType type, std::shared_ptr<Material> material) {
    // Must follow the order of PrimitiveType, whose value is the index.
    static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    GameObject* go = GameObject::Create(names[static_cast<int>(type)]);
    go->AddComponent<MeshFilter>(Mesh::Builtin(type));
    go->AddComponent<MeshRenderer>(material ? std::move(material) : Material::Create("Lit"));
    return go;
}

}  // namespace platform
