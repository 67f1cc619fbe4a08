#pragma once
// The four power-up effects (see AdditionEfficacy).
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "player/AdditionEfficacy.h"
#include "player/Picker.h"

// Spinning parts at both board edges, turning in opposite senses at 270 degrees a second from the
// physics-step list.
class RotateBoardEfficacy : public AdditionEfficacy {
public:
    static constexpr float RotateAngle = 270.0f;

    void GetEfficacy() override;
    void LoseEfficacy() override;
    // One physics step of the spin.
    void Rotation();

    platform::Ref<platform::GameObject> _right;
    platform::Ref<platform::GameObject> _left;

private:
    platform::Callback<> _rotation;  // the entry on the physics-step list
};

// The whole board grows to 1.2 times its own size (out-elastic) and back at the end; overlapping
// size-ups do not stack, and the last to end brings the board back to its own size.
class SizeUpEfficacy : public AdditionEfficacy {
public:
    static constexpr float UP_SIZE = 1.2f;

    void GetEfficacy() override;
    void LoseEfficacy() override;

    platform::Vec3 playerOriginalScale{1.0f};  // the board's own scale, where the effect ends

private:
    platform::Ref<Picker> board_;
};

// Fixed wings at both edges at 45 degrees to the track: world yaw -45 for the right wing and 225
// for the left, a funnel opening forward.
class WideAngleEfficacy : public AdditionEfficacy {
public:
    static constexpr float angle = 45.0f;

    void GetEfficacy() override;
    void LoseEfficacy() override;

    platform::Ref<platform::GameObject> _right;
    platform::Ref<platform::GameObject> _left;
};

// A magnet field at the board's centre that moves with it (see Tarvel2::Compoment::Magnetism).
class MagnetismEfficacy : public AdditionEfficacy {
public:
    void GetEfficacy() override;
    void LoseEfficacy() override;

    platform::Ref<platform::GameObject> magnetism;
};
