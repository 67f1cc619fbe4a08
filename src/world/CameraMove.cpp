/*
 * Turns the player's entry into a trigger into a timed change of the camera's elevation. The entry
 * handler finds the controller through the catalogue and passes it to Tilt, which starts a clock.
 * The clock's callback writes only eulerAngle; the controller's own Follow then moves the camera.
 */
#include "world/CameraMove.h"

#include <algorithm>

#include "catalogue/GlobalParams.h"
#include "clock/ClockContinuous.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "world/CameraController.h"

float CameraMove::TiltAngle(float from, float to, float elapsed, float duration) {
    // A zero or negative duration counts as finished, which avoids the division. From 45 to 25
    // over 0.5 s, 0.25 s gives r = 0.5 and 35.
    const float r = duration > 0 ? std::min(elapsed / duration, 1.0f) : 1.0f;
    return from + (to - from) * r;
}

void CameraMove::Tilt(CameraController& controller) const {
    const float from = controller.eulerAngle.x;
    const float to = targetAngle;
    const float duration = operationTime;
    // The controller may be gone before the clock ends, so the callback checks this reference on
    // each call.
    platform::Ref<CameraController> target(&controller);
    Tarvel2::Clock::ClockContinuous::Create(
        duration,
        [target, from, to, duration](float elapsed) {
            if (CameraController* c = target.get())
                c->eulerAngle = platform::Vec3(TiltAngle(from, to, elapsed, duration), 0.0f, 0.0f);
        },
        Tarvel2::Clock::ClockMode::Update);
}

void CameraMove::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->gameObject() || !other->gameObject()->CompareTag("Player")) return;
    // Off for good: a solid box here would be an invisible wall for the items.
    if (auto* own = GetComponent<platform::Collider>()) own->SetEnabled(false);
    GlobalParams* params = GlobalParams::instance();
    auto* controller = params ? dynamic_cast<CameraController*>(params->cameraController.get()) : nullptr;
    if (!controller) {
        platform::Log::Warning("CameraMove: no camera controller in the catalogue; no tilt");
        return;
    }
    Tilt(*controller);
}
