#pragma once
// ClockTrigger: a one-shot delay. The callback runs at the first tick at which the accumulated time
// reaches the delay (never inside Create, even for a delay of 0 or less); then the timer removes
// itself.
#include <functional>
#include <memory>

#include "clock/ClockBase.h"

namespace Tarvel2::Clock {

class ClockTrigger : public ClockBase {
public:
    ClockTrigger(float triggerTime, std::function<void()> function);

    static std::shared_ptr<ClockTrigger> Create(float triggerTime, std::function<void()> function,
                                                ClockMode mode = ClockMode::Update);

    void OperationManner(float deltaTime) override;

private:
    const std::function<void()> _function;
};

}  // namespace Tarvel2::Clock
