#pragma once
// ClockContinuous: a continuous run over a duration. Every tick the callback gets the elapsed time in
// seconds since creation (not a fraction of the duration; on the last tick it is at least the
// duration); once the elapsed time, read after the callback, reaches the duration OnComplete runs
// and the timer removes itself. Writing 0 to currentTime restarts it.
#include <functional>
#include <memory>

#include "clock/ClockBase.h"

namespace Tarvel2::Clock {

class ClockContinuous : public ClockBase {
private:
    const std::function<void(float)> _function;  // called every tick with the elapsed time

public:
    std::function<void()> OnComplete;  // callers set it right after Create

    ClockContinuous(float duringTime, std::function<void(float)> function);

    static std::shared_ptr<ClockContinuous> Create(float duringTime, std::function<void(float)> function,
                                                   ClockMode mode = ClockMode::Update);

    void OperationManner(float deltaTime) override;
};

}  // namespace Tarvel2::Clock
