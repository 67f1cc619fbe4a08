/*
 * Carries work from other threads to the main loop through one locked static queue. Both Enqueue
 * overloads end up storing a function that starts a routine on the dispatcher, and Update runs
 * those functions.
 */
#include "services/ads/MainThreadDispatcher.h"

#include "platform/engine/Log.h"

namespace VantoGames::Thread {

void MainThreadDispatcher::Enqueue(platform::Routine routine) {
    // std::function needs a copyable target: the routine travels in a shared holder.
    auto held = std::make_shared<platform::Routine>(std::move(routine));
    std::lock_guard guard(_executionQueue.lock);
    _executionQueue.actions.push([held] {
        MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
        if (!dispatcher) {
            platform::Log::Error("MainThreadDispatcher: no dispatcher to start a queued routine on");
            return;
        }
        // The routine is moved out of its holder, so a queued function can be run only once.
        dispatcher->StartRoutine(std::move(*held));
    });
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    Enqueue(RunAction(std::move(action)));
}

platform::Routine MainThreadDispatcher::RunAction(std::function<void()> action) {
    // The action is a by-value parameter, so it lives in the coroutine's own frame; an empty one
    // is skipped.
    if (action) action();
    co_return;
}

void MainThreadDispatcher::Update() {
    std::lock_guard guard(_executionQueue.lock);
    while (!_executionQueue.actions.empty()) {
        // Taken out and popped before it runs, so an action may call Enqueue or Clear without
        // destroying itself, and one that throws is not run again. The recursive mutex lets such
        // calls lock again on this thread.
        std::function<void()> next = std::move(_executionQueue.actions.front());
        _executionQueue.actions.pop();
        next();
    }
}

std::size_t MainThreadDispatcher::Pending() {
    std::lock_guard guard(_executionQueue.lock);
    return _executionQueue.actions.size();
}

void MainThreadDispatcher::Clear() {
    std::lock_guard guard(_executionQueue.lock);
    _executionQueue.actions = {};
}

}  // namespace VantoGames::Thread
