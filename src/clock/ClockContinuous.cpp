/*
 * Adds each tick's time to a running total, passes that total to the callback and ends the timer
 * once it reaches the duration.
 */
#include "clock/ClockContinuous.h"

namespace Tarvel2::Clock {

ClockContinuous::ClockContinuous(float duringTime, std::function<void(float)> function)
    : _function(std::move(function)) {
    targetTime = duringTime;
}

std::shared_ptr<ClockContinuous> ClockContinuous::Create(float duringTime,
                                                         std::function<void(float)> function,
                                                         ClockMode mode) {
    auto clock = std::make_shared<ClockContinuous>(duringTime, std::move(function));
    clock->Register(mode);
    return clock;
}

void ClockContinuous::OperationManner(float deltaTime) {
    currentTime += deltaTime;
    if (_function) _function(currentTime);
    if (currentTime < targetTime) return;
    if (OnComplete) OnComplete();
    // Removal follows whatever OnComplete did, so writing 0 to currentTime inside OnComplete no
    // longer restarts the run.
    DeleteClock();
}

}  // namespace Tarvel2::Clock
