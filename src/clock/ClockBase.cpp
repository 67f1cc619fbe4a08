/*
 * Passes a clock's registration to the ClockManager singleton and keeps its mode, which logging
 * out passes again.
 */
#include "clock/ClockBase.h"

#include "clock/ClockManager.h"

namespace Tarvel2::Clock {

void ClockBase::Register(ClockMode mode) {
    ClockManager::Instance()->RegisterClock(*this, mode);
    clockMode = mode;
}

void ClockBase::DeleteClock() {
    ClockManager::Instance()->LogoutClock(*this, clockMode);
}

}  // namespace Tarvel2::Clock
