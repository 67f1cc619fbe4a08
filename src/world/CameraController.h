#pragma once
// CameraController: keeps the camera behind and above the followed object (the board) at a fixed
// distance, on a sphere described by two angles: eulerAngle.x is the elevation above the focus,
// eulerAngle.y the azimuth around the vertical (0: straight behind, along -z). The focus is the
// followed object's position plus `offset`; on a locked axis the focus keeps the value it had
// before the first frame, so the camera can follow the board forward but not sideways.
//
// Follow() runs once per frame after all per-frame work (the dispatcher's after-frame list, joined
// when the component is first shown; while hidden it does nothing), so it sees where the board
// ended up in that frame.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class CameraController : public platform::ComponentT<CameraController> {
public:
    platform::Vec3 eulerAngle{45.0f, 0.0f, 0.0f};  // degrees: x elevation, y azimuth, z unused
    float distance = 10.0f;
    platform::Vec3 offset{0.0f, 0.0f, 0.0f};
    platform::Ref<platform::GameObject> followObj;
    bool lockX = false;
    bool lockY = false;
    bool lockZ = false;

    // The followed object's world position plus the offset (the offset alone without one).
    platform::Vec3 DynamicPoint() const;
    // The camera's displacement from the focus point for the current angles and distance.
    platform::Vec3 FollowPoint() const;
    // The focus point: staticPoint on the locked axes, DynamicPoint on the others.
    platform::Vec3 FocusPoint() const;
    // Places the camera at the focus point plus FollowPoint() and aims it at the focus.
    void Follow();

    const platform::Vec3& StaticPoint() const { return staticPoint; }

    void OnEnable() override;
    void Start() override;
    void OnCloned() override { registered = false; }

private:
    platform::Vec3 staticPoint{0.0f, 0.0f, 0.0f};
    bool registered = false;
};
