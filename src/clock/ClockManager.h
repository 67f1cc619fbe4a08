#pragma once
// ClockManager: keeps the running timers in three ordered lists, one per ClockMode, and advances
// them from the engine's frame (Update), physics-step (FixedUpdate) and after-frame (LateUpdate)
// calls. A timer created during a tick is first advanced at the next tick of its list; a timer
// that removes itself during a tick is not advanced again.
//
// The lists share ownership of each registered timer, so callers may drop what a factory returned.
// A timer not owned by a std::shared_ptr (made by its constructor on the stack, say) is registered
// without ownership and must outlive its registration.
#include "base/MonoSington.h"
#include "clock/ClockMode.h"
#include "clock/IRegisterClock.h"
#include "platform/engine/Callback.h"

namespace Tarvel2::Clock {

class ClockManager : public MonoSington<ClockManager> {
public:
    platform::CallbackList<float> clockUpdate;
    platform::CallbackList<float> clockFixedUpdate;
    platform::CallbackList<float> clockLaterUpdate;

    // Appends the clock's tick to the list of `mode`; any other mode logs "????".
    void RegisterClock(IRegisterClock& clock, ClockMode mode);
    // Removes the clock's last entry from the list of `mode`; any other mode logs "????".
    void LogoutClock(IRegisterClock& clock, ClockMode mode);

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Timers run right after the frame dispatcher and before the other components of a hook.
    int ExecutionOrder() const override { return -100; }

private:
    platform::CallbackList<float>* ListOf(ClockMode mode);
};

}  // namespace Tarvel2::Clock
