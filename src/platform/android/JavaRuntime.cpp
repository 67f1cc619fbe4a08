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
        std::lock_guard lock(mutex_);
        stop_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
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
    classes_[name] = std::move(cls);
}

JavaClassHost* JavaRuntime::FindClass(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

void JavaRuntime::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    tasks_.push_back(std::move(task));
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

void JavaRuntime::Record(const std::string& className, const std::string& method,
                         const std::vector<JavaValue>& args, bool callback) {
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
