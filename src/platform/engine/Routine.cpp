/*
 * Builds the wait descriptions that routines suspend on, logs exceptions that escape a routine,
 * and frees the coroutine frames of a started one.
 */
#include "platform/engine/Routine.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace platform {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the current exception to learn its type; returning normally then lets the
        // coroutine reach its final suspend point.
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine stopped by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
}

WaitAwaiter NextFrame() {
    return WaitAwaiter{RoutineWait{RoutineWait::Kind::Frame, static_cast<double>(Time::frameCount()), {}}};
}

WaitAwaiter WaitForSeconds(float seconds) {
    // The deadline is fixed when this is called: at time 10, a wait of 0.5 ends at 10.5.
    return WaitAwaiter{RoutineWait{RoutineWait::Kind::Seconds, Time::time() + seconds, {}}};
}

WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return WaitAwaiter{RoutineWait{RoutineWait::Kind::SecondsRealtime, Time::unscaledTime() + seconds, {}}};
}

WaitAwaiter WaitForEndOfFrame() {
    return WaitAwaiter{RoutineWait{RoutineWait::Kind::EndOfFrame, 0, {}}};
}

WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return WaitAwaiter{RoutineWait{RoutineWait::Kind::Until, 0, std::move(predicate)}};
}

RoutineState::~RoutineState() {
    Destroy();
}

void RoutineState::Destroy() {
    // Innermost first, as a sub-routine may refer to locals of the routine awaiting it.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (*it) it->destroy();
    // Emptying the stack keeps the destructor from destroying the same frames again after an
    // explicit Destroy().
    stack.clear();
    finished = true;
}

}  // namespace platform
