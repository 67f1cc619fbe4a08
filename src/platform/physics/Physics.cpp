/*
 * Holds no state: each call looks up the current engine's PhysicsWorld afresh and forwards to it.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

Vec3 Physics::gravity() {
    return PhysicsWorld::Get().gravity();
}
void Physics::SetGravity(const Vec3& gravity) {
    PhysicsWorld::Get().SetGravity(gravity);
}
// A layer outside 0..31 logs a warning and changes nothing.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(a, b, ignore);
}
// Out-of-range layers give false, without a warning.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(a, b);
}
void Physics::SyncTransforms() {
    PhysicsWorld::Get().SyncTransforms();
}

}  // namespace platform
