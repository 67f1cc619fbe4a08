/*
 * Enabled spans share one static list, which OnEnable and OnDisable keep current. Every
 * LateUpdate, a span searches that list for neighbours to set its end groups, then blends the
 * global render settings towards its own colours if the camera is within its stretch.
 */
#include "content/scenery/EnvironmentSpan.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

std::vector<EnvironmentSpan*>& EnvironmentSpan::Live() {
    static std::vector<EnvironmentSpan*> live;
    return live;
}

void EnvironmentSpan::OnEnable() {
    Live().push_back(this);
}

void EnvironmentSpan::OnDisable() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void EnvironmentSpan::FitEnds() {
    const platform::Vec3 at = transform()->position();
    bool before = false, after = false;
    for (const EnvironmentSpan* other : Live()) {
        if (other == this) continue;
        const platform::Vec3 o = other->transform()->position();
        // Only spans in the same lane, within 1 unit in x, count as neighbours; the z tests allow
        // the same slack for rounding.
        if (std::abs(o.x - at.x) > 1.0f) continue;
        if (std::abs(o.z - (at.z + length)) < 1.0f) after = true;
        if (std::abs(at.z - (o.z + other->length)) < 1.0f) before = true;
    }
    if (platform::GameObject* a = ahead.get(); a && a->activeSelf() == after) a->SetActive(!after);
    if (platform::GameObject* b = behind.get(); b && b->activeSelf() == before) b->SetActive(!before);
}

void EnvironmentSpan::ApplySky(float blend) const {
    using platform::RenderSettings;
    auto ease = [blend](platform::Color& c, const platform::Color& to) { c = c + (to - c) * blend; };
    ease(RenderSettings::skyTopColor, skyTop);
    ease(RenderSettings::skyHorizonColor, skyHorizon);
    ease(RenderSettings::fogColor, skyHorizon);
    ease(RenderSettings::ambientLight, ambient);
}

void EnvironmentSpan::LateUpdate() {
    FitEnds();
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    // The camera looks at the board from behind: it is over this map from a little before the
    // map's start to a little before its end.
    const float z = camera->transform()->position().z - transform()->position().z;
    // Both limits are shifted by 20, so adjoining maps hand over without overlap: with length 300,
    // this span acts from -20 up to 280, just where the next one begins.
    if (z < -20.0f || z >= length - 20.0f) return;
    // At 60 frames a second this blends 0.025 per frame; the cap stops a long frame from
    // overshooting the target.
    ApplySky(std::min(1.0f, platform::Time::deltaTime() * 1.5f));
}
