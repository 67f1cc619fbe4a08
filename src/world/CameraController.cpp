#include "world/CameraController.h"

#include <cmath>

#include "base/OptimizeUpdate.h"
#include "platform/engine/Callback.h"
#include "platform/engine/Transform.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
}

platform::Vec3 CameraController::DynamicPoint() const {
    const platform::GameObject* target = followObj.get();
    return target ? target->transform()->position() + offset : offset;
}

platform::Vec3 CameraController::FollowPoint() const {
    const float ex = eulerAngle.x * kDegToRad;
    const float ey = eulerAngle.y * kDegToRad;
    return {std::cos(ex) * std::sin(ey) * distance, std::sin(ex) * distance,
            -std::cos(ex) * std::cos(ey) * distance};
}

platform::Vec3 CameraController::FocusPoint() const {
    const platform::Vec3 dynamic = DynamicPoint();
    return {lockX ? staticPoint.x : dynamic.x, lockY ? staticPoint.y : dynamic.y,
            lockZ ? staticPoint.z : dynamic.z};
}

void CameraController::Follow() {
    // The entry stays on the list while the camera is hidden (it goes with the component).
    if (!isActiveAndEnabled()) return;
    const platform::Vec3 focus = FocusPoint();
    platform::Transform* t = transform();
    t->SetPosition(focus + FollowPoint());
    t->LookAt(focus, platform::Vec3(0, 1, 0));
}

void CameraController::OnEnable() {
    // Once per component: the dispatcher drops the entry by itself when the component is gone.
    if (registered) return;
    OptimizeUpdate::Instance()->RegisterLaterUpdate(platform::Callback<>(this, &CameraController::Follow));
    registered = true;
}

void CameraController::Start() {
    staticPoint = DynamicPoint();
}
