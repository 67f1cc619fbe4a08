#pragma once
// OptimizeUpdate: the frame dispatcher. It fans the engine's three per-frame calls out to
// registered callbacks:
//   _update       each frame (from the component's Update),
//   _fixedUpdate  at each physics step (FixedUpdate; the game-state machine ticks here),
//   _lateUpdate   each frame after all per-frame work (LateUpdate).
// Lists follow the callback-list rules: registration order, removal of the last equal
// (target, function) entry, a running dispatch works on the list as it was when it began.
#include "base/MonoSington.h"
#include "platform/engine/Callback.h"

class OptimizeUpdate : public MonoSington<OptimizeUpdate> {
public:
    void RegisterUpdate(const platform::Callback<>& action) { _update += action; }
    void RegisterFixedUpdate(const platform::Callback<>& action) { _fixedUpdate += action; }
    void RegisterLaterUpdate(const platform::Callback<>& action) { _lateUpdate += action; }
    void DeleteUpdate(const platform::Callback<>& action) { _update -= action; }
    void DeleteFixedUpdate(const platform::Callback<>& action) { _fixedUpdate -= action; }
    void DeleteLaterUpdate(const platform::Callback<>& action) { _lateUpdate -= action; }

    // Raise GlobalDelegate::IntoPause / OutPause. The dispatcher itself keeps running.
    void Pause();
    void Continue();

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // The dispatcher runs before every other component of a hook (the clock manager included), so
    // in one physics step the state machine ticks before the timers, whichever was made first.
    static constexpr int kExecutionOrder = -200;
    int ExecutionOrder() const override { return kExecutionOrder; }

private:
    platform::Action _update;
    platform::Action _fixedUpdate;
    platform::Action _lateUpdate;
};
