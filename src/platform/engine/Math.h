#pragma once
// Maths types of the engine layer (glm) and the rotation conventions: +z forward, +y up, +x right;
// Euler angles in degrees applied z, then x, then y (roll, pitch, yaw).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// An axis-aligned rectangle; (x, y) is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

Quat QuatFromEuler(const Vec3& degrees);
// Euler angles of `q` in degrees, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// The rotation whose +z points along `forward` with +y as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
float NormalizeAngle(float degrees);  // into [0, 360)
// Shortest signed difference from `from` to `to`, in (-180, 180].
float DeltaAngle(float from, float to);

}  // namespace platform
