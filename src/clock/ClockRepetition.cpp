/*
 * Sums tick time up to a spacing and then runs one repetition; Create can run the first one itself
 * through the same Repeat that the ticks use.
 */
#include "clock/ClockRepetition.h"

namespace Tarvel2::Clock {

ClockRepetition::ClockRepetition(float spacingTime, int repeatCount, std::function<void(int)> function)
    : TargetCount(repeatCount), _function(std::move(function)) {
    targetTime = spacingTime;
}

std::shared_ptr<ClockRepetition> ClockRepetition::Create(float spacingTime, int repeatCount,
                                                         std::function<void(int)> function, bool immediately,
                                                         ClockMode mode) {
    if (repeatCount == 0) return nullptr;
    auto clock = std::make_shared<ClockRepetition>(spacingTime, repeatCount, std::move(function));
    // Registration comes before the immediate repetition, so that with a count of 1 the
    // DeleteClock inside Repeat has an entry to remove. In the other order a finished timer would
    // stay listed.
    clock->Register(mode);
    if (immediately) clock->Repeat();
    return clock;
}

void ClockRepetition::OperationManner(float deltaTime) {
    currentTime += deltaTime;
    if (targetTime > currentTime) return;
    currentTime = 0;
    Repeat();
}

void ClockRepetition::Repeat() {
    if (_function) _function(CurrentCount);
    if (targetTime < 0) return;
    ++CurrentCount;
    if (CurrentCount < TargetCount) return;
    if (OnComplete) OnComplete();
    DeleteClock();
}

}  // namespace Tarvel2::Clock
