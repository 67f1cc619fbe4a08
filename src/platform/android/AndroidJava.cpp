/*
 * Carries calls by name from the game to the Java host and turns a failed one into a log line and
 * a null value. Static calls find their class in the current JavaRuntime, instance calls go to the
 * host methods the object holds, and DeviceId chains both kinds.
 */
#include "platform/android/AndroidJava.h"

#include <nlohmann/json.hpp>

#include "platform/android/JavaRuntime.h"
#include "platform/engine/Log.h"

namespace platform::android {

std::string JavaValue::TypeName() const {
    if (isNull()) return "null";
    if (isBool()) return "boolean";
    if (isInt()) return "int";
    if (isFloat()) return "float";
    if (isString()) return "String";
    if (isObject()) return AsObject()->className();
    // Only a proxy is left here, and its pointer is set, because the constructors turn a null
    // pointer into a null value.
    return AsProxy()->javaInterface();
}

nlohmann::json JavaValue::ToJson() const {
    if (isBool()) return AsBool();
    if (isInt()) return AsInt();
    if (isFloat()) return AsFloat();
    if (isString()) return AsString();
    if (isObject()) return {{"object", AsObject()->className()}};
    if (isProxy()) return {{"proxy", AsProxy()->javaInterface()}};
    return nullptr;
}

std::string Signature(const std::string& method, const std::vector<JavaValue>& args) {
    std::string s = method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        s += args[i].TypeName();
    }
    return s + ")";
}

JavaValue AndroidJavaProxy::Invoke(const std::string& methodName, const std::vector<JavaValue>& args) {
    Log::Error("Android proxy of {} does not implement {}", interface_, Signature(methodName, args));
    return {};
}

JavaValue AndroidJavaObject::CallWith(const std::string& method, const std::vector<JavaValue>& args) {
    if (methods_) {
        // An empty optional means no such method; a Java null is a real result and is returned
        // without an error.
        if (auto result = methods_->Call(method, args)) return *result;
    }
    Log::Error("Android call failed: {} has no method {}", className_, Signature(method, args));
    return {};
}

AndroidJavaClass::AndroidJavaClass(std::string className) : className_(std::move(className)) {
    // Checked once: a class registered later stays absent for this handle.
    exists_ = JavaRuntime::Current().FindClass(className_) != nullptr;
    if (!exists_) Log::Warning("Android class not found: {}", className_);
}

JavaValue AndroidJavaClass::CallStaticWith(const std::string& method, const std::vector<JavaValue>& args) {
    if (!exists_) {
        Log::Warning("Android call skipped: class {} is absent ({})", className_, Signature(method, args));
        return {};
    }
    JavaRuntime& runtime = JavaRuntime::Current();
    // The handle keeps only the name, so the host is looked up again for each call. An interface
    // passes the exists_ test but is never called, and ends in the error below.
    JavaClassHost* cls = runtime.FindClass(className_);
    std::optional<JavaValue> result;
    if (cls && !cls->isInterface()) result = cls->CallStatic(method, args);
    if (!result) {
        Log::Error("Android call failed: {} has no static method {}", className_, Signature(method, args));
        return {};
    }
    return *result;
}

JavaValue CurrentActivity() {
    return JavaRuntime::Current().currentActivity();
}

std::string DeviceId() {
    const JavaValue activity = CurrentActivity();
    if (!activity.isObject()) return "";
    const JavaValue resolver = activity.AsObject()->Call("getContentResolver");
    AndroidJavaClass secure("android.provider.Settings$Secure");
    if (!secure) return "";
    // A null id, as from a device that has none, fails the string test and becomes the empty
    // string.
    const JavaValue id = secure.CallStatic("getString", resolver, "android_id");
    return id.isString() ? id.AsString() : "";
}

}  // namespace platform::android
