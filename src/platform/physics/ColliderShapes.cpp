/*
 * Checks the sizes given to the collider shapes and builds the matching Bullet shapes. A setter
 * corrects or refuses bad input, stores the rest and calls ShapeChanged. MakeShape later applies
 * the world scale, returns nullptr for a shape that is too small, and otherwise goes through
 * Cached, so colliders with equal keys share one native shape.
 */
#include "platform/physics/ColliderShapes.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using physics_detail::ShapeKey;

namespace {

// The type is part of the key, so a box and a cylinder with the same numbers stay apart.
enum ShapeType { kBox = 1, kSphere, kCapsule, kCylinder, kMesh };

// Sizes this small make no shape at all (an object scaled to zero collides with nothing).
constexpr float kMinimumExtent = 1e-4f;
// Bullet's default collision margin, reduced for shapes too thin to hold it.
constexpr float kDefaultMargin = 0.04f;

std::string OwnerName(const Component& c) {
    return c.gameObject() ? c.gameObject()->name() : std::string("?");
}

// A size from a setter: not a number keeps the old value, a negative one is taken as positive.
float CheckedSize(const Component& c, const char* what, float value, float old) {
    // Infinities are refused here as well as NaN.
    if (!std::isfinite(value)) {
        Log::Warning("{} on '{}': {} is not a number; keeping {}", what, OwnerName(c), value, old);
        return old;
    }
    if (value < 0) {
        Log::Warning("{} on '{}': negative size {} taken as {}", what, OwnerName(c), value, -value);
        return -value;
    }
    return value;
}

int CheckedAxis(const Component& c, const char* what, int axis, int old) {
    // Keeps direction_ within 0 to 2, which the MakeShape methods rely on when they index the
    // scale with it.
    if (axis >= 0 && axis <= 2) return axis;
    Log::Warning("{} on '{}': direction {} is not an axis (0, 1 or 2); keeping {}", what, OwnerName(c), axis,
                 old);
    return old;
}

// Takes a half extent or radius. At 0.5 a quarter is 0.125, so the default 0.04 holds; at 0.1 the
// margin shrinks to 0.025. The two meet at 0.16.
float Margin(float smallestExtent) {
    return std::min(kDefaultMargin, 0.25f * smallestExtent);
}

// Calls make only when the world has no shape for the key. The key must therefore hold everything
// that alters the geometry, or colliders would be handed the wrong shape.
template <class Make>
std::shared_ptr<btCollisionShape> Cached(PhysicsWorld& world, const ShapeKey& key, Make make) {
    if (auto shape = world.FindShape(key)) return shape;
    std::shared_ptr<btCollisionShape> shape = make();
    world.StoreShape(key, shape);
    return shape;
}

float Largest(const Vec3& v) {
    return std::max({v.x, v.y, v.z});
}
// The larger scale of the two axes across the given one: for scale (2, 5, 3) and axis 1 it is 3.
float LargestBeside(const Vec3& v, int axis) {
    return axis == 0 ? std::max(v.y, v.z) : axis == 1 ? std::max(v.x, v.z) : std::max(v.x, v.y);
}

}  // namespace

// ---- box -----------------------------------------------------------------------------------

void BoxCollider::SetSize(const Vec3& size) {
    // Components are checked one by one: on a box of size (1, 1, 1), a new size of (NaN, -2, 3)
    // gives (1, 2, 3).
    size_ = Vec3(CheckedSize(*this, "BoxCollider", size.x, size_.x),
                 CheckedSize(*this, "BoxCollider", size.y, size_.y),
                 CheckedSize(*this, "BoxCollider", size.z, size_.z));
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> BoxCollider::MakeShape(PhysicsWorld& world, const Vec3& scale) const {
    // Bullet takes half extents: an edge of 1 at scale 2 gives 1. A box that is flat on one axis
    // gets no shape.
    const Vec3 half = size_ * scale * 0.5f;
    const float smallest = std::min({half.x, half.y, half.z});
    if (smallest < kMinimumExtent) return nullptr;
    return Cached(world, ShapeKey{kBox, half.x, half.y, half.z, 0, nullptr}, [&] {
        auto* box = new btBoxShape(btVector3(half.x, half.y, half.z));
        // The margin follows from the half extents, so the key need not hold it. Bullet keeps the
        // outer size of the box when the margin changes.
        box->setMargin(Margin(smallest));
        return std::shared_ptr<btCollisionShape>(box);
    });
}

// ---- sphere --------------------------------------------------------------------------------

void SphereCollider::SetRadius(float radius) {
    radius_ = CheckedSize(*this, "SphereCollider", radius, radius_);
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> SphereCollider::MakeShape(PhysicsWorld& world, const Vec3& scale) const {
    // A sphere cannot stretch, so radius 0.5 at scale (1, 3, 2) becomes 1.5.
    const float r = radius_ * Largest(scale);
    if (r < kMinimumExtent) return nullptr;
    return Cached(world, ShapeKey{kSphere, r, 0, 0, 0, nullptr},
                  [&] { return std::shared_ptr<btCollisionShape>(new btSphereShape(r)); });
}

// ---- capsule and cylinder ------------------------------------------------------------------

void AxialCollider::SetRadius(float radius) {
    radius_ = CheckedSize(*this, kind_, radius, radius_);
    ShapeChanged();
}

void AxialCollider::SetHeight(float height) {
    height_ = CheckedSize(*this, kind_, height, height_);
    ShapeChanged();
}

void AxialCollider::SetDirection(int axis) {
    direction_ = CheckedAxis(*this, kind_, axis, direction_);
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> CapsuleCollider::MakeShape(PhysicsWorld& world, const Vec3& scale) const {
    // The radius follows the larger scale across the axis, the height the scale along it.
    const float r = radius_ * LargestBeside(scale, direction_);
    if (r < kMinimumExtent) return nullptr;
    // Bullet measures the straight part between the two caps.
    const float straight = std::max(height_ * scale[direction_] - 2.0f * r, 0.0f);
    // Height 2 and radius 0.5 at scale 1 leave a straight part of 1. A height below two radii
    // gives 0, which makes a sphere of radius r. The axis is in the key because capsules of the
    // same size along x and y are different shapes.
    return Cached(world, ShapeKey{kCapsule, r, straight, static_cast<float>(direction_), 0, nullptr}, [&] {
        btCollisionShape* s =
            direction_ == 0   ? static_cast<btCollisionShape*>(new btCapsuleShapeX(r, straight))
            : direction_ == 1 ? static_cast<btCollisionShape*>(new btCapsuleShape(r, straight))
                              : static_cast<btCollisionShape*>(new btCapsuleShapeZ(r, straight));
        return std::shared_ptr<btCollisionShape>(s);
    });
}

std::shared_ptr<btCollisionShape> CylinderCollider::MakeShape(PhysicsWorld& world, const Vec3& scale) const {
    const float r = radius_ * LargestBeside(scale, direction_);
    // There are no caps to take off here, so the whole height counts: height 2 at scale 1 gives a
    // half length of 1.
    const float half = height_ * scale[direction_] * 0.5f;
    const float smallest = std::min(r, half);
    if (smallest < kMinimumExtent) return nullptr;
    return Cached(world, ShapeKey{kCylinder, r, half, static_cast<float>(direction_), 0, nullptr}, [&] {
        // The half length sits on the cylinder's own axis and the radius on the other two.
        btCylinderShape* s = direction_ == 0   ? new btCylinderShapeX(btVector3(half, r, r))
                             : direction_ == 1 ? new btCylinderShape(btVector3(r, half, r))
                                               : new btCylinderShapeZ(btVector3(r, r, half));
        s->setMargin(Margin(smallest));
        return std::shared_ptr<btCollisionShape>(s);
    });
}

// ---- convex mesh ---------------------------------------------------------------------------

const std::vector<Vec3>& MeshCollider::vertices() const {
    // Gives the returned reference something lasting to point to while no vertices are set.
    static const std::vector<Vec3> kNone;
    return vertices_ ? *vertices_ : kNone;
}

void MeshCollider::SetVertices(std::vector<Vec3> vertices) {
    const bool bad = std::any_of(vertices.begin(), vertices.end(), [](const Vec3& v) {
        return !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z);
    });
    if (bad) {
        Log::Warning("MeshCollider on '{}': vertices that are not numbers are left out", OwnerName(*this));
        // Only the bad points are dropped; the rest still form the hull.
        std::erase_if(vertices, [](const Vec3& v) {
            return !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z);
        });
    }
    // Each call makes a new list and leaves the old one untouched, so copies that share it and
    // cached shapes keyed by its address are not affected.
    vertices_ = std::make_shared<const std::vector<Vec3>>(std::move(vertices));
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> MeshCollider::MakeShape(PhysicsWorld& world, const Vec3& scale) const {
    if (!vertices_ || vertices_->empty()) {
        Log::Warning("MeshCollider on '{}' has no vertices; it collides with nothing", OwnerName(*this));
        return nullptr;
    }
    if (Largest(scale) < kMinimumExtent) return nullptr;
    // The scale is worked into the points, so it belongs in the key; copies with the same list and
    // scale share one hull.
    return Cached(world, ShapeKey{kMesh, scale.x, scale.y, scale.z, 0, vertices_.get()}, [&] {
        auto* hull = new btConvexHullShape();
        // The false puts off updating the bounds at each point; one recalculation after the loop
        // covers them all.
        for (const Vec3& v : *vertices_)
            hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();  // keeps only the points on the hull
        // The key names the vertex list by address: keep the list alive as long as the shape.
        return std::shared_ptr<btCollisionShape>(hull, [keep = vertices_](btCollisionShape* s) { delete s; });
    });
}

}  // namespace platform
