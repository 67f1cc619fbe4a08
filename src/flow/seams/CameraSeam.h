#pragma once
// Stand-in for the camera follow until the scenery's camera controller is built: each frame, after
// all per-frame work, the camera sits behind and above the board ("Player") at a fixed offset and
// looks at a point ahead of it. It follows the board forward and up, not sideways, so the track
// stays centred while the board steers.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

class CameraFollowSeam : public platform::ComponentT<CameraFollowSeam> {
public:
    platform::Vec3 offset{0.0f, 9.0f, -10.0f};   // camera position from the board
    platform::Vec3 lookAhead{0.0f, 0.0f, 9.0f};  // aim point from the board

    void LateUpdate() override {
        if (!_board) _board = platform::GameObject::Find("Player");
        platform::GameObject* board = _board.get();
        if (!board) return;
        platform::Vec3 focus = board->transform()->position();
        focus.x = 0.0f;
        transform()->SetPosition(focus + offset);
        transform()->LookAt(focus + lookAhead);
    }
    unsigned FrameHooks() const override { return kLateUpdate; }

private:
    platform::Ref<platform::GameObject> _board;
};
