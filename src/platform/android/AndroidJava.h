#pragma once
// The bridge to the Java side of an Android application, read like the engine bridge it replaces:
//
//   AndroidJavaClass plugin("cn.vanto.plugin.AnalyticsPlugin");   // looks the class up
//   if (plugin) plugin.CallStatic("logEvent", "LevelStart", json);   // static call by name
//   auto listener = std::make_shared<MyListener>();                 // derives AndroidJavaProxy
//   AndroidJavaClass("cn.vanto.game.android.MyApplication").CallStatic("setStateListener", listener);
//   JavaValue activity = CurrentActivity();
//
// Arguments and results are JavaValues: null, booleans, ints, floats, strings, Java objects and
// proxies. A class the application does not have is absent: the lookup logs a line, the handle
// tests false, and calls on it do nothing and return null. A call whose method does not exist for
// the given arguments logs an error and returns null, as a failed Java call is caught and logged.
//
// On the desktop the Java side is the host of JavaRuntime.h; each call it takes is recorded.
#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::android {

class AndroidJavaObject;
class AndroidJavaProxy;

class JavaValue {
public:
    enum class Type { Null, Bool, Int, Float, String, Object, Proxy };

    JavaValue() = default;  // null
    JavaValue(std::nullptr_t) {}
    JavaValue(bool v) : type_(Type::Bool), bool_(v) {}
    JavaValue(int v) : type_(Type::Int), int_(v) {}
    JavaValue(float v) : type_(Type::Float), float_(v) {}
    JavaValue(double v) : type_(Type::Float), float_(static_cast<float>(v)) {}
    JavaValue(const char* v) {
        if (v) SetString(v);
    }
    JavaValue(std::string v) { SetString(std::move(v)); }
    JavaValue(std::string_view v) { SetString(std::string(v)); }
    JavaValue(std::shared_ptr<AndroidJavaObject> v) {
        if (v) {
            type_ = Type::Object;
            object_ = std::move(v);
        }
    }
    template <std::derived_from<AndroidJavaProxy> P>
    JavaValue(std::shared_ptr<P> v) {
        if (v) {
            type_ = Type::Proxy;
            proxy_ = std::move(v);
        }
    }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isInt() const { return type_ == Type::Int; }
    bool isFloat() const { return type_ == Type::Float; }
    bool isString() const { return type_ == Type::String; }
    bool isObject() const { return type_ == Type::Object; }
    bool isProxy() const { return type_ == Type::Proxy; }

    // The value, or the type's zero / empty / nullptr when it holds something else.
    bool AsBool() const { return isBool() && bool_; }
    int AsInt() const { return isInt() ? int_ : 0; }
    float AsFloat() const { return isFloat() ? float_ : 0.0f; }
    const std::string& AsString() const { return string_; }
    std::shared_ptr<AndroidJavaObject> AsObject() const { return object_; }
    std::shared_ptr<AndroidJavaProxy> AsProxy() const { return proxy_; }

    // The Java type name as a call signature shows it ("String", "int", "null", ...).
    std::string TypeName() const;
    // For call records: proxies and objects appear as {"proxy": interface} / {"object": class}.
    nlohmann::json ToJson() const;

private:
    void SetString(std::string v) {
        type_ = Type::String;
        string_ = std::move(v);
    }

    Type type_ = Type::Null;
    bool bool_ = false;
    int int_ = 0;
    float float_ = 0;
    std::string string_;
    std::shared_ptr<AndroidJavaObject> object_;
    std::shared_ptr<AndroidJavaProxy> proxy_;
};

// A game-side object that implements a Java interface. The Java side calls its methods by name;
// those calls arrive on the Java side's thread, NOT on the main loop, so an override must only
// touch thread-safe state (typically: queue work for the main loop).
class AndroidJavaProxy {
public:
    explicit AndroidJavaProxy(std::string javaInterface) : interface_(std::move(javaInterface)) {}
    virtual ~AndroidJavaProxy() = default;
    AndroidJavaProxy(const AndroidJavaProxy&) = delete;
    AndroidJavaProxy& operator=(const AndroidJavaProxy&) = delete;

    const std::string& javaInterface() const { return interface_; }

    // One call from the Java side. The base logs that the method is not implemented and answers
    // null.
    virtual JavaValue Invoke(const std::string& methodName, const std::vector<JavaValue>& args);

private:
    std::string interface_;
};

// Instance methods of a Java object, supplied by the host.
class JavaInstanceHost {
public:
    virtual ~JavaInstanceHost() = default;
    // The result, or nullopt when the object has no such method for these arguments.
    virtual std::optional<JavaValue> Call(const std::string& method, const std::vector<JavaValue>& args) = 0;
};

// A Java object handed to the game (the current activity, a method's result).
class AndroidJavaObject {
public:
    AndroidJavaObject(std::string className, std::shared_ptr<JavaInstanceHost> methods = nullptr)
        : className_(std::move(className)), methods_(std::move(methods)) {}

    const std::string& className() const { return className_; }

    template <class... A>
    JavaValue Call(const std::string& method, A&&... args) {
        return CallWith(method, {JavaValue(std::forward<A>(args))...});
    }
    JavaValue CallWith(const std::string& method, const std::vector<JavaValue>& args);

private:
    std::string className_;
    std::shared_ptr<JavaInstanceHost> methods_;
};

// A handle on a Java class, looked up by its full name.
class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className);

    const std::string& className() const { return className_; }
    bool exists() const { return exists_; }
    explicit operator bool() const { return exists_; }

    template <class... A>
    JavaValue CallStatic(const std::string& method, A&&... args) {
        return CallStaticWith(method, {JavaValue(std::forward<A>(args))...});
    }
    JavaValue CallStaticWith(const std::string& method, const std::vector<JavaValue>& args);

private:
    std::string className_;
    bool exists_ = false;
};

// The application's current activity (null when the host has none).
JavaValue CurrentActivity();

// The device id: the Android secure setting "android_id", read through the current activity's
// content resolver; empty when the device has none.
std::string DeviceId();

// "name(String, int)" for log lines.
std::string Signature(const std::string& method, const std::vector<JavaValue>& args);

}  // namespace platform::android
