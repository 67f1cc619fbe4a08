/*
 * Moves the board in two stages: deltas pile up in _delta, then RigidMove applies the sum and
 * clears it. PlayerMove only trims the pending sideways part, so it has to run after the deltas it
 * should limit and before RigidMove.
 */
#include "flow/seams/BoardSeam.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

BoardSeam* BoardSeam::FindOrMake() {
    if (platform::GameObject* go = platform::GameObject::Find("Player")) {
        if (auto* board = go->GetComponent<BoardSeam>()) return board;
        return go->AddComponent<BoardSeam>();
    }
    platform::GameObject* go = platform::GameObject::Create("Player");
    go->SetTag("Player");
    return go->AddComponent<BoardSeam>();
}

void BoardSeam::Awake() {
    startPosition = transform()->position();
}

void BoardSeam::PlayerMove(float left, float right) {
    platform::Vec3 p = transform()->position() + _delta;
    const float x = std::clamp(p.x, std::min(left, right), std::max(left, right));
    // From x 3 with a delta of 2 and bounds -4 and 4, the target 5 is clamped to 4 and the delta
    // becomes 1.
    _delta.x += x - p.x;
}

void BoardSeam::RigidMove() {
    transform()->SetPosition(transform()->position() + _delta);
    _delta = {0, 0, 0};
}

void BoardSeam::ResetPosition() {
    _delta = {0, 0, 0};
    transform()->SetPosition(startPosition);
}
