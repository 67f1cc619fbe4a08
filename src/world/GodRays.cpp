/*
 * Turns, fades and scrolls a quad each frame from the main camera's position. Start fetches the
 * material and the property ids that Face writes through; while there is no material, Face still
 * turns the quad and advances the scroll. FadeAt and ScrollAfter only calculate and change no
 * state.
 */
#include "world/GodRays.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

void GodRays::Start() {
    if (auto* renderer = GetComponent<platform::Renderer>()) mat = renderer->material();
    fadeId = platform::Shader::PropertyToID("_Fade");
    yOffsetId = platform::Shader::PropertyToID("_YOffset");
}

// The copy must not draw through the original's material, so it drops the pointer and its own
// Start fetches one.
void GodRays::OnCloned() {
    mat.reset();
    yOffset = 0.0f;
}

float GodRays::FadeAt(float distance) const {
    const float span = fadeDistanceStart - fadeDistanceEnd;
    // With the defaults, 7.5 units gives t = 0.5 and a fade of 0.5; equal limits make a step and
    // avoid a division by zero.
    const float t =
        span != 0.0f ? (distance - fadeDistanceEnd) / span : (distance >= fadeDistanceStart ? 1.0f : 0.0f);
    return 1.0f - std::clamp(t, 0.0f, 1.0f);
}

float GodRays::ScrollAfter(float from, float seconds) const {
    const float next = from + seconds * 0.01f * animSpeed;
    return next - std::floor(next);
}

void GodRays::Face(const platform::Vec3& camera, float deltaTime) {
    platform::Transform* t = transform();
    const platform::Vec3 p = t->position();
    const platform::Vec3 u = t->up();
    // q is the point on the quad's up axis level with the camera, so v is at right angles to u.
    // The turn therefore stays about that axis, and the fade uses the distance to the axis, not to
    // p.
    const platform::Vec3 q = p + u * glm::dot(camera - p, u);
    const platform::Vec3 v = q - camera;
    const float length = glm::length(v);
    // A camera on the axis gives no direction to face, so the rotation is kept.
    if (length > 1e-5f) t->SetRotation(platform::LookRotation(v / length, u));
    yOffset = ScrollAfter(yOffset, deltaTime);
    if (mat) {
        mat->SetFloat(fadeId, FadeAt(length));
        mat->SetFloat(yOffsetId, yOffset);
    }
}

void GodRays::Update() {
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    Face(camera->transform()->position(), platform::Time::deltaTime());
}
