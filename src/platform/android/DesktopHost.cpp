// The Android application's classes as the desktop provides them (see JavaRuntime.h).
#include <cstdlib>
#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/android/JavaRuntime.h"
#include "platform/engine/Log.h"
#include "platform/storage/Files.h"
#include "platform/text/Guid.h"

namespace platform::android {
namespace {

constexpr const char* kMyApplication = "cn.vanto.game.android.MyApplication";
constexpr const char* kStateListener = "cn.vanto.game.android.ApplicationStateListener";
constexpr const char* kRewardLib = "cn.vanto.game.android.RewardLibPlugin";
constexpr const char* kAnalytics = "cn.vanto.plugin.AnalyticsPlugin";
constexpr const char* kSecureSettings = "android.provider.Settings$Secure";
constexpr const char* kContentResolver = "android.content.ContentResolver";

// Java's String parameters take a string or null.
bool IsJavaString(const JavaValue& v) {
    return v.isString() || v.isNull();
}

class StateListenerInterface final : public JavaClassHost {
public:
    bool isInterface() const override { return true; }
    std::optional<JavaValue> CallStatic(const std::string&, const std::vector<JavaValue>&) override {
        return std::nullopt;
    }
};

// Keeps the one state listener and tells it when the application comes back to the foreground:
// the game window lost focus and has it again. The notice runs on the Java thread, never on the
// main loop, as on a device.
class MyApplication final : public JavaClassHost {
public:
    explicit MyApplication(JavaRuntime& runtime) : runtime_(runtime) {
        runtime_.engine().onApplicationFocus += {this, &MyApplication::OnFocus};
#ifdef __EMSCRIPTEN__
        // In a page the application goes to the background when its tab is hidden (another tab,
        // the phone's home screen) and comes back when the tab shows again.
        emscripten_set_visibilitychange_callback(this, false, &MyApplication::OnVisibility);
#endif
    }
    ~MyApplication() override {
#ifdef __EMSCRIPTEN__
        emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
#endif
        runtime_.engine().onApplicationFocus -= {this, &MyApplication::OnFocus};
    }

    std::optional<JavaValue> CallStatic(const std::string& method,
                                        const std::vector<JavaValue>& args) override {
        if (method != "setStateListener" || args.size() != 1) return std::nullopt;
        const JavaValue& arg = args[0];
        if (!arg.isNull() && !(arg.isProxy() && arg.AsProxy()->javaInterface() == kStateListener))
            return std::nullopt;
        runtime_.Record(kMyApplication, method, args);
        std::lock_guard lock(mutex_);
        listener_ = arg.AsProxy();  // null clears it
        return JavaValue{};
    }

private:
#ifdef __EMSCRIPTEN__
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
        static_cast<MyApplication*>(self)->OnFocus(!event->hidden);
        return EM_FALSE;
    }
#endif

    void OnFocus(bool focused) {
        const bool regained = focused && !focused_;
        focused_ = focused;
        if (!regained) return;
        std::shared_ptr<AndroidJavaProxy> listener;
        {
            std::lock_guard lock(mutex_);
            listener = listener_;
        }
        if (!listener) return;
        JavaRuntime* runtime = &runtime_;
        runtime_.Post([runtime, listener] {
            runtime->Record(kStateListener, "onForeground", {}, true);
            listener->Invoke("onForeground", {});
        });
    }

    JavaRuntime& runtime_;
    bool focused_ = true;  // the game starts in front
    std::mutex mutex_;
    std::shared_ptr<AndroidJavaProxy> listener_;
};

// The maker's reward library: told when the game starts and after each saved level.
class RewardLibPlugin final : public JavaClassHost {
public:
    explicit RewardLibPlugin(JavaRuntime& runtime) : runtime_(runtime) {}

    std::optional<JavaValue> CallStatic(const std::string& method,
                                        const std::vector<JavaValue>& args) override {
        if (!args.empty()) return std::nullopt;
        if (method == "init") {
            if (initialised_) Log::Warning("RewardLibPlugin.init called again");
            initialised_ = true;
        } else if (method == "eventReward") {
            if (!initialised_) Log::Warning("RewardLibPlugin.eventReward before init");
        } else {
            return std::nullopt;
        }
        runtime_.Record(kRewardLib, method, args);
        return JavaValue{};
    }

private:
    JavaRuntime& runtime_;
    bool initialised_ = false;
};

// The maker's native analytics plugin: events with their parameters as a JSON text, and user
// properties.
class AnalyticsPlugin final : public JavaClassHost {
public:
    explicit AnalyticsPlugin(JavaRuntime& runtime) : runtime_(runtime) {}

    std::optional<JavaValue> CallStatic(const std::string& method,
                                        const std::vector<JavaValue>& args) override {
        if (method == "init") {
            if (args.size() != 1 || !(args[0].isObject() || args[0].isNull())) return std::nullopt;
            if (args[0].isNull()) Log::Warning("AnalyticsPlugin.init without an activity");
            initialised_ = true;
        } else if (method == "logEvent" || method == "setUserProperty") {
            if (args.size() != 2 || !IsJavaString(args[0]) || !IsJavaString(args[1])) return std::nullopt;
            if (!initialised_) Log::Warning("AnalyticsPlugin.{} before init", method);
        } else {
            return std::nullopt;
        }
        runtime_.Record(kAnalytics, method, args);
        return JavaValue{};
    }

private:
    JavaRuntime& runtime_;
    bool initialised_ = false;
};

// The activity's methods: its content resolver, through which the secure settings are read.
class ActivityMethods final : public JavaInstanceHost {
public:
    std::optional<JavaValue> Call(const std::string& method, const std::vector<JavaValue>& args) override {
        if (method != "getContentResolver" || !args.empty()) return std::nullopt;
        return JavaValue(std::make_shared<AndroidJavaObject>(kContentResolver));
    }
};

// The device's secure settings; only "android_id" has a value. The desktop's id is 16 lower-case
// hex digits, made once and kept in "android-id.txt" in the data folder, or the value of
// PUSHRUN_ANDROID_ID (set but empty: a device without an id, which answers null).
class SecureSettings final : public JavaClassHost {
public:
    explicit SecureSettings(JavaRuntime& runtime) : runtime_(runtime) {}

    std::optional<JavaValue> CallStatic(const std::string& method,
                                        const std::vector<JavaValue>& args) override {
        if (method != "getString" || args.size() != 2 || !IsJavaString(args[1])) return std::nullopt;
        if (!(args[0].isObject() && args[0].AsObject()->className() == kContentResolver)) return std::nullopt;
        runtime_.Record(kSecureSettings, method, args);
        if (args[1].AsString() != "android_id") return JavaValue{};
        const std::string id = AndroidId();
        return id.empty() ? JavaValue{} : JavaValue(id);
    }

private:
    std::string AndroidId() {
        if (const char* set = std::getenv("PUSHRUN_ANDROID_ID")) return set;
        if (!id_.empty()) return id_;
        const std::string path = Files::DataPath("android-id.txt");
        if (auto text = Files::ReadAllText(path)) {
            std::string kept = *text;
            while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r' || kept.back() == ' '))
                kept.pop_back();
            if (kept.size() == 16 && kept.find_first_not_of("0123456789abcdef") == std::string::npos)
                return id_ = kept;
            Log::Warning("{}: not a device id; a new one is made", path);
        }
        id_ = Guid::NewHex().substr(0, 16);
        Files::WriteAllText(path, id_ + "\n");
        return id_;
    }

    JavaRuntime& runtime_;
    std::string id_;
};

}  // namespace

std::shared_ptr<JavaInstanceHost> DesktopActivityMethods() {
    return std::make_shared<ActivityMethods>();
}

void InstallDesktopHost(JavaRuntime& runtime) {
    runtime.RegisterClass(kSecureSettings, std::make_shared<SecureSettings>(runtime));
    runtime.RegisterClass(kMyApplication, std::make_shared<MyApplication>(runtime));
    runtime.RegisterClass(kStateListener, std::make_shared<StateListenerInterface>());
    runtime.RegisterClass(kRewardLib, std::make_shared<RewardLibPlugin>(runtime));
    runtime.RegisterClass(kAnalytics, std::make_shared<AnalyticsPlugin>(runtime));
}

}  // namespace platform::android
