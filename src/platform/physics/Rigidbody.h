#pragma once
// Rigidbody: puts its object under the physics simulation.
//
// The body's shape is made of the solid colliders on its object and on its children (down to the
// next child that has a Rigidbody of its own): one collider on the object itself is used as it is,
// anything else becomes a compound whose parts follow the children's poses. The body's origin is
// its object's position (the centre of mass is not moved to the shapes' centroid).
//
// A dynamic body is moved by the simulation, which writes its pose back into the transform after
// every step. A kinematic body is moved by code: MovePosition / MoveRotation move it during the next
// step with the matching velocity, so that it shoves the dynamic bodies in its way; writing the
// transform instead teleports it (and pushes nothing).
//
// The body exists while the component is enabled and its object is active; deactivating the object
// removes it from the simulation (its velocity is lost), reactivating puts it back. A copy made by
// cloning gets a body of its own.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/PhysicsTypes.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace platform {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,          // a continuous force over the step (mass units times acceleration)
    Acceleration,   // a continuous acceleration over the step, whatever the mass
    Impulse,        // an instant change of momentum
    VelocityChange  // an instant change of velocity, whatever the mass
};

// Axes on which the simulation may not move or turn the body (flags, combine with |).
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

class Rigidbody final : public ComponentT<Rigidbody> {
public:
    Rigidbody();
    // Copies the settings; the copy makes its own body when it is enabled.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    // Velocity damping per second, 0 (none) to 1 (stops at once).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    // Velocities in world space (angular: radians per second about each axis). Zero while the
    // body is not in the simulation; writes to a kinematic body are ignored.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);

    // The body's pose: its object's world position and rotation. Writing teleports the body.
    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    // Moves the body to `p` (or turns it to `q`) during the next step. A kinematic body moves
    // with the velocity that takes it there, pushing what is in its way; a dynamic one jumps.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // A body at rest sleeps after a while; contacts with moving bodies, forces, velocity writes and
    // teleports wake it.
    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    // True while the body is in the simulation.
    bool hasBody() const { return body_ != nullptr; }
    // The native body, for the few places that need Bullet itself (benchmarks, debugging).
    btRigidBody* nativeBody() const { return body_.get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    void ApplyMassProps();
    void ApplyGravity();
    void ApplyKinematicFlags();

    // Settings (copied with the component).
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

    // Simulation state (never copied).
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    physics_detail::ObjectInfo info_;
    std::vector<Collider*> attached_;                            // colliders that belong to this body
    std::vector<Collider*> parts_;                               // solid colliders, in compound order
    std::vector<std::shared_ptr<btCollisionShape>> partShapes_;  // keeps the parts' shapes alive
    std::vector<Collider*> triggers_;                            // trigger colliders riding on the body
    Vec3 builtScale_{1.0f};
    Vec3 velocityBeforeStep_{0.0f};  // for the impact velocity of contacts
    Vec3 movePosition_{0.0f};
    Quat moveRotation_{1, 0, 0, 0};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    bool movedThisStep_ = false;
    bool inWorld_ = false;
    bool dirty_ = false;
    int worldIndex_ = -1;
};

}  // namespace platform
