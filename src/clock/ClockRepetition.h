#pragma once
// ClockRepetition: a counted repetition at a fixed spacing.
//
// A tick adds its time; once the spacing is reached the accumulated time is reset to 0 (the
// overshoot is dropped, so the real spacing is rounded up to whole ticks) and one repetition runs:
// the callback gets CurrentCount, the count rises, and after the last one OnComplete runs and the
// timer removes itself. A negative spacing repeats at every tick with the same count and never
// completes; a TargetCount below 1 completes after the first repetition.
#include <functional>
#include <memory>

#include "clock/ClockBase.h"

namespace Tarvel2::Clock {

class ClockRepetition : public ClockBase {
public:
    int CurrentCount = 0;  // repetitions done so far
    int TargetCount = 0;   // repetitions wanted

private:
    const std::function<void(int)> _function;  // called with CurrentCount at each repetition

public:
    std::function<void()> OnComplete;  // called once after the last repetition

    ClockRepetition(float spacingTime, int repeatCount, std::function<void(int)> function);

    // Nothing is made for a count of 0 (returns nullptr). With `immediately` the first repetition
    // runs inside Create, so a count of 1 completes before the caller could set OnComplete.
    static std::shared_ptr<ClockRepetition> Create(float spacingTime, int repeatCount,
                                                   std::function<void(int)> function, bool immediately,
                                                   ClockMode mode = ClockMode::Update);

    void OperationManner(float deltaTime) override;

private:
    void Repeat();
};

}  // namespace Tarvel2::Clock
