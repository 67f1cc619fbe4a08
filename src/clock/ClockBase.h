#pragma once
// ClockBase: common state of the frame-driven timers. A timer registers itself on one of the clock
// manager's lists and removes itself when it is done; `currentTime` may be written from outside
// (0 restarts a running timer).
#include "clock/ClockMode.h"
#include "clock/IRegisterClock.h"

namespace Tarvel2::Clock {

class ClockBase : public IRegisterClock {
public:
    float targetTime = 0;   // seconds: the delay, spacing or duration
    float currentTime = 0;  // seconds accumulated so far

    // Registers on the list of `mode`; the mode is remembered even when the manager refused it.
    void Register(ClockMode mode);
    float GetCurrent() const { return currentTime; }
    // Removes this timer from the list it was registered on.
    void DeleteClock();

private:
    ClockMode clockMode = ClockMode::Update;
};

}  // namespace Tarvel2::Clock
