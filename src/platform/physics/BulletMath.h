/*
 * Converts vectors, rotations and poses between the two libraries by copying components, with a
 * per-component absolute value besides.
 */
#pragma once
// Conversions between the engine's glm types and Bullet's (both single precision).
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <cmath>

#include "platform/engine/Math.h"

namespace platform::physics_detail {

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBt(const Quat& q, const Vec3& p) {
    return btTransform(ToBt(q), ToBt(p));
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline Quat FromBt(const btQuaternion& q) {
    // Quat takes w first, btQuaternion last: no rotation is (1, 0, 0, 0) here and (0, 0, 0, 1)
    // there.
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline Vec3 Abs(const Vec3& v) {
    return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

}  // namespace platform::physics_detail
