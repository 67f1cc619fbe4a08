#pragma once
#include <memory>

namespace Tarvel2::Clock {

// Something the clock manager ticks. Timers made with std::make_shared (as every factory does) are
// kept alive by the manager while they are registered.
class IRegisterClock : public std::enable_shared_from_this<IRegisterClock> {
public:
    virtual ~IRegisterClock() = default;
    // Advance by one tick of `deltaTime` seconds.
    virtual void OperationManner(float deltaTime) = 0;
};

}  // namespace Tarvel2::Clock
