#pragma once
// Routines: C++20 coroutines that run across frames, started on a component.
//
//   Routine Blink(Light* l) {
//       while (true) { l->Toggle(); co_await WaitForSeconds(0.5f); }
//   }
//   component->StartRoutine(Blink(light));
//
// A routine runs at once up to its first wait. Waits: NextFrame() (resumes next frame, after
// Update), WaitForSeconds(s) (scaled time; a time scale of 0 holds it), WaitForSecondsRealtime(s),
// WaitForEndOfFrame() (after rendering, this frame), WaitUntil(pred) (checked once a frame, after
// Update), and co_await of another Routine (runs it to its end as part of this one).
// A routine stops when its component or object is destroyed or deactivated, or when stopped.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// LLVM 13's libc++ (the web build) has the coroutine library only as the experimental one.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Object;

struct RoutineWait {
    enum class Kind { Frame, Seconds, SecondsRealtime, EndOfFrame, Until, Child };
    Kind kind = Kind::Frame;
    // Seconds / SecondsRealtime: the clock value to reach; Frame: the frame the wait was asked in,
    // so that a wait begun before the routine tick of a frame still lasts until the next frame.
    double until = 0;
    std::function<bool()> predicate;  // for Until
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // set while awaiting a sub-routine

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as part of the awaiting one.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle parent) noexcept {
            parent.promise().wait.kind = RoutineWait::Kind::Child;
            parent.promise().child = child;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    Handle handle_;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter WaitForSeconds(float seconds);
WaitAwaiter WaitForSecondsRealtime(float seconds);
WaitAwaiter WaitForEndOfFrame();
WaitAwaiter WaitUntil(std::function<bool()> predicate);

// The state of one started routine; the handle reads as finished once it ended or was stopped.
struct RoutineState {
    std::weak_ptr<Object> owner;
    std::vector<Routine::Handle> stack;  // the routine and the sub-routines it awaits
    bool finished = false;
    bool running = false;  // inside a resume: a stop is carried out when it returns
    bool stopRequested = false;
    ~RoutineState();
    void Destroy();
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const {
        auto s = state_.lock();
        return s && !s->finished;
    }
    explicit operator bool() const { return IsRunning(); }
    std::shared_ptr<RoutineState> State() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace platform
