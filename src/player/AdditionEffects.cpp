/*
 * Starts and undoes the four board effects: a start looks up the current board and attaches parts
 * or scales it, and the matching end takes back what that start stored. A start that finds no
 * board stores nothing, so its end has nothing to undo. Size-ups share a count, a scale and a
 * tween kept on the board, while the others hold their own parts.
 */
#include "player/AdditionEffects.h"

#include "base/OptimizeUpdate.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "player/Picker.h"

// ---- RotateBoardEfficacy ----

void RotateBoardEfficacy::GetEfficacy() {
    Picker* picker = Player();
    if (!picker) return;
    _left = Create(picker->left ? picker->left->transform() : nullptr);
    _right = Create(picker->right ? picker->right->transform() : nullptr);
    ChangeMaterialLikePlayer(_left.get(), "Cube");
    ChangeMaterialLikePlayer(_right.get(), "Cube");
    _rotation = platform::Callback<>(this, [this] { Rotation(); });
    OptimizeUpdate::Instance()->RegisterFixedUpdate(_rotation);
}

void RotateBoardEfficacy::Rotation() {
    // Scaling by the step time keeps the speed independent of the step length: a step of 0.02 s
    // turns each part 5.4 degrees.
    const float step = RotateAngle * platform::Time::deltaTime();
    if (platform::GameObject* right = _right.get()) right->transform()->Rotate({0, -step, 0});
    if (platform::GameObject* left = _left.get()) left->transform()->Rotate({0, step, 0});
}

void RotateBoardEfficacy::LoseEfficacy() {
    // The entry calls into this object through a bare pointer, and the effect is released once it
    // has ended, so the entry must leave the list here.
    if (_rotation) OptimizeUpdate::Instance()->DeleteFixedUpdate(_rotation);
    _rotation = {};
    Destroy(_left.get());
    Destroy(_right.get());
}

// ---- SizeUpEfficacy ----

void SizeUpEfficacy::GetEfficacy() {
    Picker* picker = Player();
    if (!picker) return;
    // Taken only once: a second size-up starting at scale 1.2 would otherwise take that as the
    // base and aim for 1.44.
    if (!picker->ownScale) picker->ownScale = picker->transform()->localScale();
    playerOriginalScale = *picker->ownScale;
    board_ = picker;
    ++picker->sizeUps;
    picker->sizeTween.Kill();
    picker->sizeTween = platform::Tween::Scale(picker->transform(), playerOriginalScale * UP_SIZE, 0.5f)
                            .SetEase(platform::Ease::OutElastic);
}

void SizeUpEfficacy::LoseEfficacy() {
    // The board this effect grew, even when the controller has another one by now.
    Picker* picker = board_.get();
    board_ = nullptr;
    if (!picker) return;
    if (picker->sizeUps > 0) --picker->sizeUps;
    if (picker->sizeUps > 0) return;  // another size-up still holds the board enlarged
    picker->sizeTween.Kill();
    picker->sizeTween = platform::Tween::Scale(picker->transform(), playerOriginalScale, 0.5f)
                            .SetEase(platform::Ease::OutQuad);
}

// ---- WideAngleEfficacy ----

void WideAngleEfficacy::GetEfficacy() {
    Picker* picker = Player();
    if (!picker) return;
    _right = Create(picker->right ? picker->right->transform() : nullptr);
    _left = Create(picker->left ? picker->left->transform() : nullptr);
    // World angles, so the edge's own rotation does not add to the wing's.
    if (platform::GameObject* right = _right.get()) right->transform()->SetEulerAngles({0, -angle, 0});
    if (platform::GameObject* left = _left.get()) left->transform()->SetEulerAngles({0, 180.0f + angle, 0});
    ChangeMaterialLikePlayer(_right.get(), "Cube");
    ChangeMaterialLikePlayer(_left.get(), "Cube");
}

void WideAngleEfficacy::LoseEfficacy() {
    Destroy(_left.get());
    Destroy(_right.get());
}

// ---- MagnetismEfficacy ----

void MagnetismEfficacy::GetEfficacy() {
    Picker* picker = Player();
    if (!picker) return;
    magnetism = Create(picker->transform());
}

void MagnetismEfficacy::LoseEfficacy() {
    // Nothing happens when no field was made, since Destroy ignores null.
    Destroy(magnetism.get());
}
