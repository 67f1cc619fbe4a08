/*
 * Keeps a collider's settings and tells the physics world when they change. Enabling joins the
 * world, disabling or destroying leaves it. Setters store the value first and, while world_ is
 * set, only mark the collider dirty; attachedRigidbody flushes pending changes before it answers.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Collider::Collider() = default;

// Leaves out the simulation state, so the copy starts outside any world with its shape still to be
// built.
Collider::Collider(const Collider& other)
    : Component(other),
      center_(other.center_),
      friction_(other.friction_),
      bounciness_(other.bounciness_),
      isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    // The collider leaves and rejoins as the other kind: its old pairs end without events, and
    // whatever it touches now starts anew.
    PhysicsWorld* world = world_;
    // The flag changes between leaving and rejoining, so the world removes the collider as the
    // kind it was added as.
    if (world) world->RemoveCollider(this);
    isTrigger_ = trigger;
    if (world) world->AddCollider(this);
}

void Collider::SetCenter(const Vec3& center) {
    center_ = center;
    if (world_) world_->MarkColliderDirty(this);
}

void Collider::SetFriction(float friction) {
    // NaN and infinity fall back to the default, negative values to 0.
    friction_ = std::isfinite(friction) ? std::max(friction, 0.0f) : 0.5f;
    if (!world_) return;
    world_->MarkColliderDirty(this);
    // The body takes its surface values from a collider, so it needs an update too.
    if (attached_) world_->MarkBodyDirty(attached_);
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = std::isfinite(bounciness) ? std::clamp(bounciness, 0.0f, 1.0f) : 0.0f;
    if (!world_) return;
    world_->MarkColliderDirty(this);
    if (attached_) world_->MarkBodyDirty(attached_);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!world_) return nullptr;
    if (dirty_) world_->Flush();
    return attached_;
}

void Collider::ShapeChanged() {
    shapeDirty_ = true;
    if (world_) world_->MarkColliderDirty(this);
}

}  // namespace platform
