#pragma once
// Tweens: values that move from where they are to a target over a duration, on an ease curve.
//
//     Tween::Move(transform, {0, 5, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] {...});
//     Tween::LocalMove(emitter, {0, 20, 0}, 1).SetRelative().SetEase(Ease::InOutBack);
//     Tween::Fade(image, 0.8f, 0.3f);
//
// - The start value is read when the tween starts (after its delay); SetRelative makes the target
//   an offset from it.
// - Tweens advance in the engine's tween phase on the scaled frame time: a time scale of 0 freezes
//   them. A tween made during that phase (in a completion callback) starts on the next frame.
// - The default ease is OutQuad. A tween of duration 0 jumps to its end at its first update.
// - The completion callback runs once, after the end value is set. A tween whose target is
//   destroyed ends quietly, without it; so does a killed tween, unless killed with complete=true.
//   A tween made for a null target logs a warning and does nothing (an empty handle).
// - Rotations to Euler angles take the short way (never more than half a turn); relative
//   rotations add the angles, so they can turn further.
#include <functional>
#include <memory>

#include "platform/engine/Math.h"
#include "platform/tween/Ease.h"

namespace platform {

class Component;
class Graphic;
class Object;
class Transform;
struct TweenState;

// A handle on a running tween; copies refer to the same tween. Setters return the handle so the
// calls chain; they are meant for the moment the tween is made.
class Tweener {
public:
    Tweener() = default;
    explicit Tweener(std::shared_ptr<TweenState> state) : s_(std::move(state)) {}

    Tweener& SetEase(Ease ease);
    Tweener& SetDelay(float seconds);
    Tweener& SetRelative(bool relative = true);
    Tweener& OnComplete(std::function<void()> callback);

    // Stops the tween where it is; with complete=true it first jumps to the end and calls back.
    void Kill(bool complete = false);
    // Not yet completed, killed or ended by its target's destruction.
    bool IsActive() const;
    bool IsComplete() const;
    // Seconds of the tween played so far (delay not counted).
    float Elapsed() const;
    float Duration() const;
    explicit operator bool() const { return static_cast<bool>(s_); }

private:
    std::shared_ptr<TweenState> s_;
};

namespace Tween {

Tweener Move(Transform* target, const Vec3& to, float duration);
Tweener LocalMove(Transform* target, const Vec3& to, float duration);
Tweener Scale(Transform* target, const Vec3& to, float duration);
Tweener Scale(Transform* target, float to, float duration);
// To world Euler angles (degrees).
Tweener Rotate(Transform* target, const Vec3& eulerTo, float duration);
Tweener LocalRotate(Transform* target, const Vec3& eulerTo, float duration);
// Turns a rigid body to world Euler angles through the physics (see SetRigidBodyRotator); the
// body is the component whose transform is turned.
Tweener RigidRotate(Component* body, const Vec3& eulerTo, float duration);
// Alpha of an image's or a text's colour.
Tweener Fade(Graphic* target, float alpha, float duration);
// Any float, bound to `owner` (which ends the tween when destroyed; may be null).
Tweener Value(Component* owner, float from, float to, float duration, std::function<void(float)> setter);

// Kills every tween of `target`; returns how many.
int Kill(const Object* target, bool complete = false);
void KillAll(bool complete = false);
// Tweens still running (started or waiting for their delay).
int ActiveCount();

// How RigidRotate sets a body's rotation; the physics layer installs a function that moves the
// body (so it pushes what it meets). Without one the body's transform is turned directly.
using RigidBodyRotator = std::function<void(Component& body, const Quat& rotation)>;
void SetRigidBodyRotator(RigidBodyRotator rotator);

}  // namespace Tween
}  // namespace platform
