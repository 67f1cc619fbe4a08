#pragma once
// GodRays: a light-shaft quad that turns about its own up axis to face away from the camera, fades
// out as the camera comes near and scrolls its texture slowly. It draws with its renderer's own
// material instance (shader "LightShaft", properties "_Fade" and "_YOffset"), so each shaft fades
// on its own.
//
// _Fade is 1 up to fadeDistanceEnd from the camera, 0 from fadeDistanceStart on, linear between.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {
class Material;
}

class GodRays : public platform::ComponentT<GodRays> {
public:
    float animSpeed = 3.0f;
    float fadeDistanceStart = 10.0f;
    float fadeDistanceEnd = 5.0f;

    void Start() override;
    void Update() override;
    void OnCloned() override;

    // The fade at `distance` from the camera.
    float FadeAt(float distance) const;
    // The scroll position after `seconds` more, from `from`, wrapped into [0, 1).
    float ScrollAfter(float from, float seconds) const;
    // Turns towards, fades and scrolls for a camera at `camera` (what each frame does).
    void Face(const platform::Vec3& camera, float deltaTime);

    float YOffset() const { return yOffset; }
    const std::shared_ptr<platform::Material>& Material() const { return mat; }

private:
    std::shared_ptr<platform::Material> mat;
    int fadeId = 0;
    int yOffsetId = 0;
    float yOffset = 0.0f;
};
