#pragma once
// Small records shared by the physics components and the world. Not for game code.
#include <compare>
#include <cstdint>

namespace platform {

class Collider;
class Rigidbody;

namespace physics_detail {

// How a native collision object takes part in the simulation; decides which pairs are tested.
enum class ObjectKind : std::uint8_t {
    Static,     // a solid collider without a rigid body
    Dynamic,    // a rigid body moved by the simulation
    Kinematic,  // a rigid body moved by code
    Trigger,    // a trigger volume (riding on `body` when it has one)
};

// What each native collision object's user pointer points at.
struct ObjectInfo {
    ObjectKind kind = ObjectKind::Static;
    bool isBody = false;  // the object is `body`'s own native body
    int layer = 0;
    const Rigidbody* body = nullptr;  // the rigid body it belongs to, if any
};

// The identity of one collider's time in the simulation. It outlives the collider's registration
// by a step so that the contact records of the last step can still be compared safely; `collider`
// reads nullptr once the collider has left. `seq` orders contact events deterministically.
struct ColliderProxy : ObjectInfo {
    Collider* collider = nullptr;
    std::uint32_t seq = 0;
};

// Identifies a shape of a given kind and size, so that equal colliders share one native shape.
struct ShapeKey {
    int type = 0;
    float a = 0, b = 0, c = 0, d = 0;
    const void* data = nullptr;
    auto operator<=>(const ShapeKey&) const = default;
};

}  // namespace physics_detail
}  // namespace platform
