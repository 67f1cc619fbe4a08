#pragma once
// Picker: the player's board. Each physics step the game-state handlers add a forward displacement
// (AddDelta, through the main controller) and a sideways one (PlayerMove), then RigidMove applies
// their sum once as a move of the kinematic body, so the board shoves the items in its way.
//
// Steering is relative: only the finger's movement since the previous step counts, as a fraction
// of the screen width, scaled by the usable width between the side bars and the configured
// `HorizontalSpeed`. The board centre keeps 0.7 units between each edge and its bar and moves at
// most 0.8 units a step; what a faster swipe asks beyond that is dropped.
//
// The board also carries the push plate (one stroke when a segment is judged), takes the selected
// skin's texture (white under a texture, the default red without), and asks for a short vibration
// on its first contact with each item while vibration is switched on.
#include <memory>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

class Picker : public platform::ComponentT<Picker> {
public:
    static constexpr float LIMIT_RANGE = 0.7f;  // clearance between a board edge and a side bar
    static constexpr float kMaxStep = 0.8f;     // largest sideways move in one physics step
    static constexpr float kPushFrom = -1.0f;   // local z of the push plate at the start of a stroke
    static constexpr float kPushTo = 8.0f;      // ... and at its end
    static constexpr float kPushTime = 0.8f;    // seconds of one stroke

    platform::Ref<platform::GameObject> right;
    platform::Ref<platform::GameObject> left;
    platform::Vec3 bornPlace{0.0f};
    const platform::Color _defaultColor{0.81960785f, 0.13725491f, 0.13725491f, 1.0f};
    platform::Ref<platform::Rigidbody> rigid;
    platform::Ref<platform::GameObject> pushGameObject;
    platform::Ref<platform::Renderer> mesh;

    // The steering gain (the configuration's HorizontalSpeed).
    static float HorizontalSpeed();

    // World x distance of the right edge from the left edge.
    float Wide() const;
    void AddDelta(const platform::Vec3& v) { deltaVector3 += v; }
    // Sideways steering for one physics step between the side bars at world x `leftPos` and
    // `rightPos`.
    void PlayerMove(float leftPos, float rightPos);
    // Applies and clears the displacement collected in this step.
    void RigidMove();
    void ResetPosition();
    void PushItem();
    void ChangTexture(std::shared_ptr<platform::Texture2D> texture);
    std::shared_ptr<platform::Material> GetPlayerMaterial();

    void Start() override;
    void OnCollisionEnter(const platform::Collision& collision) override;

    // The board's own scale and the size-up power-ups active on it: overlapping size-ups all grow
    // from the board's own scale and the last one to end shrinks it back to that scale (not to
    // the enlarged scale another one left it at). The own scale is taken when the first size-up
    // starts.
    std::optional<platform::Vec3> ownScale;
    int sizeUps = 0;
    platform::Tweener sizeTween;  // the running grow or shrink, replaced by the next one

    // The collected displacement of the current step (read by tests and the autoplay bot).
    const platform::Vec3& pendingDelta() const { return deltaVector3; }

private:
    platform::Vec2 _originalPoint{0.0f};
    bool _init = true;
    platform::Vec3 deltaVector3{0.0f};
};
