#pragma once
// MainThreadDispatcher: runs actions queued from any thread on the main loop, once a frame.
//
// Enqueue may be called from any thread. Each frame the dispatcher takes the queue's lock and runs
// the queue empty, oldest first. The lock is held for the whole drain: the main loop may queue more
// during the drain (they run in the same drain), other threads wait until it ends.
#include <functional>
#include <memory>
#include <mutex>
#include <queue>

#include "base/SingletonComponent.h"
#include "platform/engine/Routine.h"

namespace VantoGames::Thread {

class MainThreadDispatcher final : public SingletonComponent<MainThreadDispatcher> {
public:
    // Queues a routine, started on the dispatcher during the next drain.
    static void Enqueue(platform::Routine routine);
    // Queues an action; it runs during the next drain.
    static void Enqueue(std::function<void()> action);

    void Update() override;

    // Actions waiting for the next drain.
    static std::size_t Pending();
    // Drops every waiting action (a new run starts with an empty queue).
    static void Clear();

private:
    static platform::Routine RunAction(std::function<void()> action);

    struct Queue {
        std::recursive_mutex lock;
        std::queue<std::function<void()>> actions;
    };
    static inline Queue _executionQueue;
};

}  // namespace VantoGames::Thread
