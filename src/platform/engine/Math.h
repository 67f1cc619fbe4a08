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

Quat QuatFromEuler(const Vec3& degrees);
// Euler angles of `q` in degrees, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// The rotation whose +z points along `forward` with +y as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
float NormalizeAngle(float degrees);  // into [0, 360)
// Shortest signed difference from `from` to `to`, in (-180, 180].
float DeltaAngle(float from, float to);

}  // namespace platform
