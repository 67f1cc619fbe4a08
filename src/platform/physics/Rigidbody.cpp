/*
 * Keeps a body's settings in plain fields and mirrors them into a Bullet body while one exists.
 * Setting writers store the value first and then update Bullet, so a setting made without a body
 * is kept, whereas velocities, forces and torques are dropped. Enabling registers the component
 * with the physics world, and disabling or destroying it takes it out. The Apply methods derive
 * Bullet's mass, gravity and flags from the stored fields, and pose access goes through the
 * transform.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using namespace physics_detail;

namespace {
// Bullet treats mass 0 as immovable, so a dynamic body must stay above it.
constexpr float kMinimumMass = 1e-7f;
}

Rigidbody::Rigidbody() {
    info_.kind = ObjectKind::Dynamic;
}

// Copies settings only. World pointer, native body, attached colliders and pending moves keep
// their defaults, so the two components never share a body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentT<Rigidbody>(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_) {
    info_.kind = isKinematic_ ? ObjectKind::Kinematic : ObjectKind::Dynamic;
}

Rigidbody::~Rigidbody() {
    // The world lists bodies by raw pointer, so it must drop this one before the memory goes. The
    // pointer is null if the component was never registered.
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

// ---- settings ------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN fails it too; infinity needs the second test.
    // Masses of 0, -3, NaN and infinity all become 1e-7.
    if (!(mass >= kMinimumMass) || !std::isfinite(mass)) {
        Log::Warning("Rigidbody on '{}': mass {} is not a positive number; using {}",
                     gameObject() ? gameObject()->name() : std::string("?"), mass, kMinimumMass);
        mass = kMinimumMass;
    }
    mass_ = mass;
    if (!body_) return;
    // setMassProps also rescales the gravity force from the stored acceleration, so gravity needs
    // no second call here.
    ApplyMassProps();
    if (!isKinematic_) body_->activate(true);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (!body_) return;
    ApplyGravity();
    if (!isKinematic_) body_->activate(true);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Setting the same mode again must not reach the code below, which would zero the velocity.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (!body_) {
        info_.kind = kinematic ? ObjectKind::Kinematic : ObjectKind::Dynamic;
        return;
    }
    ApplyKinematicFlags();
    ApplyMassProps();
    ApplyGravity();
    // A kinematic body carries the velocity of its last motion; a released one starts at rest.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from the gap between this pose and the current
    // one; making them equal keeps an old gap from turning into speed.
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    // Bullet sorts bodies into static and moving ones when they are added, and which pairs are
    // tested depends on the kind: add the body again.
    if (inWorld_) {
        world_->RemoveNativeBody(this);
        world_->AddNativeBody(this);
    }
}

void Rigidbody::SetDrag(float drag) {
    // The finite test comes first because clamp would let NaN through. 5 becomes 1, -2 becomes 0,
    // and infinity becomes 0 rather than 1.
    drag_ = std::clamp(std::isfinite(drag) ? drag : 0.0f, 0.0f, 1.0f);
    if (body_) body_->setDamping(drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::clamp(std::isfinite(drag) ? drag : 0.0f, 0.0f, 1.0f);
    if (body_) body_->setDamping(drag_, angularDrag_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    if (!body_) return;
    using C = RigidbodyConstraints;
    // Bullet multiplies motion on each axis by these factors, so 0 freezes it. FreezePositionY
    // alone gives a linear factor of (1, 0, 1).
    auto free = [&](C flag) { return HasFlag(constraints, flag) ? 0.0f : 1.0f; };
    body_->setLinearFactor(
        btVector3(free(C::FreezePositionX), free(C::FreezePositionY), free(C::FreezePositionZ)));
    body_->setAngularFactor(
        btVector3(free(C::FreezeRotationX), free(C::FreezeRotationY), free(C::FreezeRotationZ)));
    ApplyMassProps();
}

void Rigidbody::ApplyMassProps() {
    if (!body_) return;
    if (isKinematic_) {
        body_->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = body_->getCollisionShape();
        // Bullet's empty shape cannot compute an inertia, so it takes the other branch.
        if (shape && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) {
            shape->calculateLocalInertia(mass_, inertia);
        } else {
            // A mass of 5 gives 2 about each axis.
            inertia = btVector3(mass_, mass_, mass_) * 0.4f;  // a unit sphere's, for a body without shape
        }
        body_->setMassProps(mass_, inertia);
    }
    // The world-space inertia is cached from the local one and must be refreshed after a change.
    body_->updateInertiaTensor();
}

void Rigidbody::ApplyGravity() {
    if (!body_) return;
    const int flags = body_->getFlags();
    if (useGravity_) {
        // Without this flag Bullet overwrites a body's gravity with the world's when it is added,
        // so the flag is what keeps zero gravity across the re-add in SetIsKinematic.
        body_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(world_ ? ToBt(world_->gravity()) : btVector3(0, 0, 0));
    } else {
        body_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::ApplyKinematicFlags() {
    info_.kind = isKinematic_ ? ObjectKind::Kinematic : ObjectKind::Dynamic;
    if (!body_) return;
    int flags = body_->getCollisionFlags();
    if (isKinematic_) {
        body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps the body from falling asleep between moves. Leaving this state also takes the
        // forced call, as Bullet's ordinary setter ignores requests while it is set.
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->forceActivationState(ACTIVE_TAG);
        body_->setDeactivationTime(0);
    }
}

// ---- motion --------------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!body_ || isKinematic_) return;
    body_->setLinearVelocity(ToBt(v));
    // A sleeping body is not integrated, so without waking it the new velocity would have no
    // effect.
    body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!body_ || isKinematic_) return;
    body_->setAngularVelocity(ToBt(w));
    body_->activate(true);
}

Vec3 Rigidbody::position() const {
    return transform()->position();
}
void Rigidbody::SetPosition(const Vec3& p) {
    transform()->SetPosition(p);
}
Quat Rigidbody::rotation() const {
    return transform()->rotation();
}
void Rigidbody::SetRotation(const Quat& q) {
    transform()->SetRotation(q);
}

void Rigidbody::MovePosition(const Vec3& p) {
    movePosition_ = p;
    // Only the latest target is kept until the world applies it. Without a body the request is
    // dropped.
    hasMovePosition_ = body_ != nullptr;
}

void Rigidbody::MoveRotation(const Quat& q) {
    // Rotations must have unit length; GLM turns a zero quaternion into the identity.
    moveRotation_ = glm::normalize(q);
    hasMoveRotation_ = body_ != nullptr;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: 3 on a mass of 2 is a
            // force of 6 and still accelerates by 3.
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses the axis factors that the force and impulse
            // calls apply, so they are multiplied in here to respect frozen axes.
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
            // Turned into a velocity change at once, which avoids needing the inertia tensor. Each
            // call adds one fixed step's worth: 10 with a step of 0.02 adds 0.2 radians per
            // second.
            body_->setAngularVelocity(body_->getAngularVelocity() +
                                      t * body_->getAngularFactor() * Time::fixedDeltaTime());
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

void Rigidbody::Sleep() {
    // Kinematic bodies are left out because forcing the sleeping state would replace the one that
    // keeps them awake.
    if (!body_ || isKinematic_) return;
    // Velocities are cleared first so that the body does not resume its old motion when woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->forceActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace platform
