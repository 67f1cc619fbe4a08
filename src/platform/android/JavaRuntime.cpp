/*
 * Runs queued closures for the Java side one at a time, outside the call that posted them, and
 * logs the calls passed to Record. Natively a worker thread started by the first Post drains the
 * queue; in the browser a frame hook does. The mutex guards the queue, both flags and the thread
 * id: wake_ signals new work or shutdown, idle_ signals that nothing is queued or running. The
 * class map is outside that lock, so registration has to be finished before another thread looks
 * classes up.
 */
#include "platform/android/JavaRuntime.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace platform::android {

JavaRuntime::JavaRuntime(Engine& engine)
    : engine_(engine),
      activity_(std::make_shared<AndroidJavaObject>("android.app.Activity", DesktopActivityMethods())),
      record_(DataPath("android-calls.jsonl")) {}

JavaRuntime::~JavaRuntime() {
    {
        // Setting the flag under the lock keeps the worker from missing it between testing its
        // wait condition and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    // A task already running is allowed to finish. The thread is not joinable if nothing was ever
    // posted.
    if (thread_.joinable()) thread_.join();
#ifdef __EMSCRIPTEN__
    // The hook captures this, so it must not outlive the runtime.
    if (drainHook_ != 0 && Engine::Exists()) engine_.RemoveHook(drainHook_);
#endif
    // The host's classes may hold proxies whose destructors must not run on the Java thread.
    classes_.clear();
}

JavaRuntime& JavaRuntime::Current() {
    Engine& engine = Engine::Current();
    if (JavaRuntime* existing = engine.FindService<JavaRuntime>()) return *existing;
    JavaRuntime& made = engine.Service<JavaRuntime>(engine);
    InstallDesktopHost(made);
    return made;
}

void JavaRuntime::RegisterClass(const std::string& name, std::shared_ptr<JavaClassHost> cls) {
    // Registering a name again replaces its earlier host.
    classes_[name] = std::move(cls);
}

// The pointer is borrowed from the map; replacing the entry or destroying the runtime can leave it
// dangling.
JavaClassHost* JavaRuntime::FindClass(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

#ifdef __EMSCRIPTEN__
// The browser build has no threads: the Java side's tasks run on the main loop, at the start of
// the next frame (never inside the call that posts them, as with a thread of their own).
void JavaRuntime::Post(std::function<void()> task) {
    if (stop_) return;
    tasks_.push_back(std::move(task));
    if (drainHook_ == 0)
        drainHook_ = engine_.AddHook(
            Phase::Update, [this] { RunPosted(); }, -1000);
}

void JavaRuntime::RunPosted() {
    std::deque<std::function<void()>> batch;
    // Swapping the queue out lets a task post more work without disturbing the loop; that work
    // lands in the emptied queue and waits for the next run.
    batch.swap(tasks_);
    running_ = true;
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error("exception on the Android thread: {}", e.what());
        }
        task = nullptr;
    }
    running_ = false;
}

std::thread::id JavaRuntime::javaThreadId() const {
    return threadId_;
}

bool JavaRuntime::WaitIdle(double) {
    while (!tasks_.empty()) RunPosted();
    return true;
}

void JavaRuntime::RunJavaThread() {}
#else
void JavaRuntime::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    tasks_.push_back(std::move(task));
    // The lock is still held here, so the new thread cannot take a task before threadId_ is set.
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { RunJavaThread(); });
        threadId_ = thread_.get_id();
    }
    wake_.notify_one();
}

std::thread::id JavaRuntime::javaThreadId() const {
    std::lock_guard lock(mutex_);
    return threadId_;
}

bool JavaRuntime::WaitIdle(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, because a task leaves it before it runs. Called from inside a
    // task, this can only time out.
    return idle_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                          [this] { return tasks_.empty() && !running_; });
}

void JavaRuntime::RunJavaThread() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (stop_) break;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        running_ = true;
        // Tasks run unlocked so that they may call Post or javaThreadId, which take this same
        // non-recursive mutex.
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error("exception on the Android thread: {}", e.what());
        }
        task = nullptr;  // release what the task held before reporting idle
        lock.lock();
        running_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
    running_ = false;
    idle_.notify_all();
}

#endif

void JavaRuntime::Record(const std::string& className, const std::string& method,
                         const std::vector<JavaValue>& args, bool callback) {
    // Starting args as an array makes a call without arguments record [] and not null.
    nlohmann::json line{{"class", className}, {"method", method}, {"args", nlohmann::json::array()}};
    for (const JavaValue& a : args) line["args"].push_back(a.ToJson());
    // Frame numbers belong to the main loop; callbacks run on the Java thread and carry none.
    if (callback)
        line["callback"] = true;
    else
        line["frame"] = Time::frameCount();
    record_.Append(line);
}

}  // namespace platform::android
