/*
 * Waits until the summed tick time reaches the delay, then runs the callback and takes the timer
 * off its list.
 */
#include "clock/ClockTrigger.h"

namespace Tarvel2::Clock {

ClockTrigger::ClockTrigger(float triggerTime, std::function<void()> function)
    : _function(std::move(function)) {
    targetTime = triggerTime;
}

std::shared_ptr<ClockTrigger> ClockTrigger::Create(float triggerTime, std::function<void()> function,
                                                   ClockMode mode) {
    auto clock = std::make_shared<ClockTrigger>(triggerTime, std::move(function));
    // Registration waits for make_shared to return: during construction weak_from_this is still
    // empty, and the manager would hold the timer without owning it.
    clock->Register(mode);
    return clock;
}

void ClockTrigger::OperationManner(float deltaTime) {
    currentTime += deltaTime;
    if (currentTime < targetTime) return;
    if (_function) _function();
    DeleteClock();
}

}  // namespace Tarvel2::Clock
