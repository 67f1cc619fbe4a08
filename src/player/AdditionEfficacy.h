#pragma once
// AdditionEfficacy: the effect of one power-up on the board, a plain object without a scene
// presence of its own. OnTrigger subscribes it to the segment-end event (GlobalDelegate::
// OnLevelTrigger) and applies it; the event ends it (LoseEfficacy) and unsubscribes it. The
// subscription owns the effect: once it has ended, the object is released, and its parts finish
// their shrinking on their own.
//
// The effect classes: RotateBoardEfficacy (kinds DoubleBoard and SingleBoard: spinning parts at
// both board edges), SizeUpEfficacy (the board grows to 1.2 times its size), WideAngleEfficacy
// (wings at 45 degrees at both edges) and MagnetismEfficacy (a magnet field on the board).
#include <memory>
#include <string>

#include "platform/engine/Callback.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class Picker;

class AdditionEfficacy : public std::enable_shared_from_this<AdditionEfficacy> {
public:
    static constexpr float kGrowTime = 0.5f;    // seconds a part takes to grow in
    static constexpr float kShrinkTime = 0.5f;  // ... and to shrink away
    static constexpr float kShrinkScale = 0.1f;

    virtual ~AdditionEfficacy() = default;

    virtual void GetEfficacy() = 0;
    virtual void LoseEfficacy() = 0;

    // Start: subscribe to the segment end, then apply.
    void OnTrigger();
    // End: undo, then unsubscribe.
    void OnLevelTrigger();
    bool active() const { return _active; }

    // The board of the running game (PlayerHost); none without one.
    static Picker* Player();
    void CreateEfficacy(platform::GameObject* prefab) { Prefab = prefab; }
    // A copy of Prefab under `parent`, growing in from scale 0 to 1.
    platform::GameObject* Create(platform::Transform* parent);
    // Gives the child of `obj` named `name` the board's own material.
    static void ChangeMaterialLikePlayer(platform::GameObject* obj, const std::string& name);
    // Shrinks `obj` to 0.1 (out-back) and then destroys it.
    static void Destroy(platform::GameObject* obj);

protected:
    platform::Ref<platform::GameObject> Prefab;

private:
    platform::Action::Entry Subscription(std::shared_ptr<AdditionEfficacy> keep);

    bool _active = false;
};
