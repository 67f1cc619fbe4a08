#pragma once
// Physics: the scene-wide settings of the simulation (gravity, which layers collide), and the
// record a component receives with a collision.
//
// The simulation itself is the PhysicsWorld engine service; these functions reach the world of the
// current engine (made on first use).
#include "platform/engine/Math.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

// What OnCollisionEnter receives: the other side of the contact, seen from the receiving object.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's rigid body (nullptr: static geometry)
    Vec3 point{0.0f};                  // the deepest contact point, world space
    Vec3 normal{0.0f};                 // contact normal, pointing from the other collider toward ours
    Vec3 relativeVelocity{0.0f};       // the other body's velocity minus ours, as they met
    int contactCount = 0;              // contact points between the two colliders (1 to 4)
};

class Physics {
public:
    static constexpr int kLayerCount = 32;

    static Vec3 gravity();
    static void SetGravity(const Vec3& gravity);

    // Colliders on layers `a` and `b` stop (or start again) colliding and firing triggers.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // Applies transform and collider changes to the simulation now instead of at the next step.
    static void SyncTransforms();
};

}  // namespace platform
