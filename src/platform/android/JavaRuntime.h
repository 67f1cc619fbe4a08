#pragma once
// The Java side of the application as the desktop provides it: the classes it has, its own thread
// (on which it calls proxies, as an Android application calls back from its threads), the current
// activity, and the record of every call the game makes into it ("android-calls.jsonl" in the
// data folder, one JSON object per line:
//   {"class": ..., "method": ..., "args": [...], "frame": N}            a call from the game
//   {"class": ..., "method": ..., "args": [...], "callback": true}      a call into a game proxy
// ).
//
// The desktop host installs, under their Android names:
//   "cn.vanto.game.android.MyApplication"            static setStateListener(ApplicationStateListener);
//        calls the listener's onForeground, from the Java thread, each time the game window
//        regains focus (a focus-lost, focus-gained pair on Engine::onApplicationFocus)
//   "cn.vanto.game.android.ApplicationStateListener" interface: void onForeground()
//   "cn.vanto.game.android.RewardLibPlugin"          static init(), static eventReward()
//   "cn.vanto.plugin.AnalyticsPlugin"                static init(Activity),
//        static logEvent(String, String), static setUserProperty(String, String)
//   "android.provider.Settings$Secure"               static getString(ContentResolver, String):
//        "android_id" is the device's id (see DesktopHost.cpp), any other name null
// and the current activity, "android.app.Activity", with getContentResolver(). Any other class
// is absent.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/android/AndroidJava.h"
#include "platform/engine/Engine.h"
#include "platform/storage/JsonLines.h"

namespace platform::android {

class JavaRuntime;

// One class of the Java side.
class JavaClassHost {
public:
    virtual ~JavaClassHost() = default;
    // An interface has no static methods; proxies may implement it.
    virtual bool isInterface() const { return false; }
    // The result, or nullopt when the class has no static `method` taking these arguments.
    virtual std::optional<JavaValue> CallStatic(const std::string& method,
                                                const std::vector<JavaValue>& args) = 0;
};

class JavaRuntime final : public EngineService {
public:
    explicit JavaRuntime(Engine& engine);
    ~JavaRuntime() override;

    // The runtime of the current engine, made (with the desktop host's classes) on first use.
    static JavaRuntime& Current();

    void RegisterClass(const std::string& name, std::shared_ptr<JavaClassHost> cls);
    JavaClassHost* FindClass(const std::string& name) const;

    const JavaValue& currentActivity() const { return activity_; }

    // Runs `task` on the Java side's thread; tasks run one at a time in the order posted. Tasks
    // still waiting when the runtime goes away are dropped.
    void Post(std::function<void()> task);
    // The Java side's thread (default-constructed before the first Post).
    std::thread::id javaThreadId() const;
    // Waits until every task posted so far has run, at most `timeoutSeconds`; false on timeout.
    bool WaitIdle(double timeoutSeconds);

    // Appends one call to the record. `frame` is given for calls made on the main loop.
    void Record(const std::string& className, const std::string& method, const std::vector<JavaValue>& args,
                bool callback = false);
    const std::string& recordPath() const { return record_.path(); }

    Engine& engine() const { return engine_; }

private:
    void RunJavaThread();
#ifdef __EMSCRIPTEN__
    void RunPosted();
    int drainHook_ = 0;
#endif

    Engine& engine_;
    std::map<std::string, std::shared_ptr<JavaClassHost>> classes_;
    JavaValue activity_;
    JsonLinesFile record_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    bool running_ = false;  // a task is being run
    bool stop_ = false;
    std::thread thread_;
    std::thread::id threadId_;
};

// Installs the desktop host's classes into `runtime` (done by the runtime itself).
void InstallDesktopHost(JavaRuntime& runtime);
// The desktop activity's instance methods.
std::shared_ptr<JavaInstanceHost> DesktopActivityMethods();

}  // namespace platform::android
