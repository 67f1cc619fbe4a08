#pragma once
// Components that draw: MeshFilter holds a mesh, MeshRenderer draws its object's MeshFilter with a
// material, SpriteRenderer draws a sprite as a quad in the world. They keep all their data in
// headless runs too; only the drawing needs a window.
//
// Materials: sharedMaterial() is the material as assigned, shared with every renderer that was
// given it (recolouring it recolours them all). material() gives this renderer its own copy on
// first use and returns that copy from then on. A clone of the object shares whatever the
// original held, and makes its own copy only when it asks for material() itself.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace platform {

class MeshFilter : public ComponentT<MeshFilter> {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}
    MeshFilter(const MeshFilter& other) : ComponentT(other), mesh_(other.mesh_) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        mesh_ = std::move(mesh);
        ownsMesh_ = false;
    }
    // This filter's own copy of the mesh, made on first use.
    const std::shared_ptr<Mesh>& mesh();

private:
    std::shared_ptr<Mesh> mesh_;
    bool ownsMesh_ = false;
};

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // Assigning a material shares it, like SetSharedMaterial.
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // This renderer's own instance (copied from the shared material on first use).
    const std::shared_ptr<Material>& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

    // Opaque draws of a lower order come first; transparent ones sort by it before distance.
    int sortingOrder = 0;

    // The world-space box around what this renderer draws.
    virtual Bounds bounds() const = 0;

    // Every renderer that is enabled on an active scene object, in enabling order.
    static const std::vector<Renderer*>& All();

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual std::shared_ptr<Material> DefaultMaterial() const;

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
};

class MeshRenderer : public ComponentT<MeshRenderer, Renderer> {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // The mesh of the MeshFilter on the same object (null without one).
    const std::shared_ptr<Mesh>& mesh() const;
    Bounds bounds() const override;
};

class SpriteRenderer : public ComponentT<SpriteRenderer, Renderer> {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<Sprite> s) : sprite(std::move(s)) {}

    std::shared_ptr<Sprite> sprite;
    Color color = Colors::white;
    bool flipX = false, flipY = false;

    // The quad's placement: the built-in quad scaled to the sprite and moved by its pivot, in the
    // object's local space.
    Mat4 localQuadMatrix() const;
    Bounds bounds() const override;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override;
};

// A scene object with a MeshFilter of the built-in shape and a MeshRenderer with a new "Lit"
// material (white unless given), like the editor's "create primitive".
GameObject* CreatePrimitive(PrimitiveType type, std::shared_ptr<Material> material = nullptr);

}  // namespace platform
