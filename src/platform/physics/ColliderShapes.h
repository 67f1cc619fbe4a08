#pragma once
// The collider shapes: box, sphere, capsule, cylinder and convex mesh.
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public ComponentT<BoxCollider, Collider> {
public:
    // Full edge lengths, local units.
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);

protected:
    std::shared_ptr<btCollisionShape> MakeShape(PhysicsWorld& world, const Vec3& scale) const override;

private:
    Vec3 size_{1.0f};
};

class SphereCollider final : public ComponentT<SphereCollider, Collider> {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    std::shared_ptr<btCollisionShape> MakeShape(PhysicsWorld& world, const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

// A round shape along one local axis (0 = x, 1 = y, 2 = z): the base of capsules and cylinders.
// `height` is the full length along the axis.
class AxialCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);

protected:
    explicit AxialCollider(const char* kind) : kind_(kind) {}

    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;

private:
    const char* kind_;  // named in warnings about bad sizes
};

// A capsule; its height includes the two caps.
class CapsuleCollider final : public ComponentT<CapsuleCollider, AxialCollider> {
public:
    CapsuleCollider() : ComponentT("CapsuleCollider") {}

protected:
    std::shared_ptr<btCollisionShape> MakeShape(PhysicsWorld& world, const Vec3& scale) const override;
};

class CylinderCollider final : public ComponentT<CylinderCollider, AxialCollider> {
public:
    CylinderCollider() : ComponentT("CylinderCollider") {}

protected:
    std::shared_ptr<btCollisionShape> MakeShape(PhysicsWorld& world, const Vec3& scale) const override;
};

// The convex hull of a mesh's vertices (local units). Copies share the vertex list.
class MeshCollider final : public ComponentT<MeshCollider, Collider> {
public:
    const std::vector<Vec3>& vertices() const;
    void SetVertices(std::vector<Vec3> vertices);

protected:
    std::shared_ptr<btCollisionShape> MakeShape(PhysicsWorld& world, const Vec3& scale) const override;

private:
    std::shared_ptr<const std::vector<Vec3>> vertices_;
};

}  // namespace platform
