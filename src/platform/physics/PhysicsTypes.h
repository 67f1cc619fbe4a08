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

struct ColliderProxy;

// What each native collision object's user pointer points at.
struct ObjectInfo {
    ObjectKind kind = ObjectKind::Static;
    bool isBody = false;  // the object is `body`'s own native body
    int layer = 0;
    const Rigidbody* body = nullptr;  // the rigid body it belongs to, if any
    std::uint32_t bodyId = 0;         // `body`'s number in its world (0: none)
    // The collider behind every contact with this object, kept here so that reading the step's
    // contacts touches nothing else: the object's own collider, or a body's only part (nullptr: a
    // body without parts). A body of several parts sets `manyParts` instead; its contacts name the
    // part.
    ColliderProxy* single = nullptr;
    std::uint32_t singleSeq = 0;
    bool manyParts = false;
};

// The pair filter runs for every candidate pair the broadphase finds, several thousand times a
// step, so it reads nothing but the two broadphase proxies: each native object's filter group holds
// its layer, its kind and whether it belongs to a body, its filter mask the number of that body.
// (Queries against the world, should any be added, must filter with their own callback.)
constexpr int kFilterLayerBits = 5;
constexpr int kFilterBodyBit = 1 << (kFilterLayerBits + 2);

inline int FilterGroup(const ObjectInfo& info) {
    return info.layer | (static_cast<int>(info.kind) << kFilterLayerBits) | (info.body ? kFilterBodyBit : 0);
}
inline int FilterMask(const ObjectInfo& info) {
    return static_cast<int>(info.bodyId);
}

// Whether two objects may be paired at all, from their filter groups and masks and the layer
// matrix (bit b of ignore[a]: layers a and b do not meet).
inline bool ShouldPair(int groupA, int maskA, int groupB, int maskB, const std::uint32_t* ignore) {
    constexpr int kLayerMask = (1 << kFilterLayerBits) - 1;
    if ((ignore[groupA & kLayerMask] >> (groupB & kLayerMask)) & 1u) return false;
    const int kindA = (groupA >> kFilterLayerBits) & 3, kindB = (groupB >> kFilterLayerBits) & 3;
    constexpr int kTrigger = static_cast<int>(ObjectKind::Trigger);
    if (kindA == kTrigger || kindB == kTrigger) {
        // A trigger needs a rigid body on one side, and does not see its own body.
        const bool bodyA = groupA & kFilterBodyBit, bodyB = groupB & kFilterBodyBit;
        return (bodyA || bodyB) && !(bodyA && bodyB && maskA == maskB);
    }
    // Solid against solid: only a dynamic body can be stopped or pushed.
    constexpr int kDynamic = static_cast<int>(ObjectKind::Dynamic);
    return kindA == kDynamic || kindB == kDynamic;
}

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
