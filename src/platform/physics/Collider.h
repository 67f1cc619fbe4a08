#pragma once
// Collider: the shape of an object for the physics simulation.
//
// A solid collider on an object (or a child of an object) with a Rigidbody becomes part of that
// body; one without a body is static geometry. A trigger collider stops nothing: it reports
// OnTriggerEnter / OnTriggerStay / OnTriggerExit with the other collider to the components of both
// objects (and of their bodies' objects), but only when at least one side has a rigid body.
// isTrigger can be switched at any time.
//
// Sizes are in the object's local units; the world scale of the object and its parents applies
// (a sphere takes the largest axis).
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/PhysicsTypes.h"

class btCollisionObject;
class btCollisionShape;

namespace platform {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    // Copies the settings; the copy joins the simulation on its own when it is enabled.
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape from the object's origin, in local units.
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    // Surface response. A body made of several colliders uses the values of its first one.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The rigid body this collider belongs to, or nullptr for static geometry (and while the
    // collider is not in the simulation).
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The native shape for this collider with its sizes multiplied by `scale` (absolute world
    // scale), shared with equal colliders; nullptr when the shape would be empty (a zero size).
    virtual std::shared_ptr<btCollisionShape> MakeShape(PhysicsWorld& world, const Vec3& scale) const = 0;
    // To be called by the sizes' setters.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    // Settings (copied with the component).
    Vec3 center_{0.0f};
    float friction_ = 0.5f;
    float bounciness_ = 0.0f;
    bool isTrigger_ = false;

    // Simulation state (never copied).
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<physics_detail::ColliderProxy> proxy_;
    Rigidbody* attached_ = nullptr;
    std::shared_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own native object: static geometry or trigger
    Vec3 shapeScale_{0.0f};
    Vec3 offsetPosition_{0.0f};  // pose relative to the attached body
    Quat offsetRotation_{1, 0, 0, 0};
    bool shapeDirty_ = true;
    bool objectInWorld_ = false;
    bool dirty_ = false;
    int worldIndex_ = -1;
};

}  // namespace platform
