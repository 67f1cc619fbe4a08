#pragma once
// CameraMove: a trigger volume in a track template that tilts the camera to a new elevation when
// the board enters it, over operationTime seconds; the azimuth goes to 0 with it. It fires once
// per copy of its template: its collider is switched off on the first entry, so it neither fires
// again nor stands in the way of anything (items roll through the place where it was).
#include "platform/engine/Component.h"

namespace platform {
class Collider;
}
class CameraController;

class CameraMove : public platform::ComponentT<CameraMove> {
public:
    float targetAngle = 45.0f;   // degrees of elevation
    float operationTime = 0.5f;  // seconds

    void OnTriggerEnter(platform::Collider* other) override;

    // The elevation `elapsed` seconds into a tilt from `from` to `to` over `duration` seconds.
    static float TiltAngle(float from, float to, float elapsed, float duration);
    // Starts the tilt of `controller` towards targetAngle (what the board's entry does).
    void Tilt(CameraController& controller) const;
};
