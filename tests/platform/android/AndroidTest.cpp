#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/android/AndroidJava.h"
#include "platform/android/JavaRuntime.h"
#include "platform/storage/JsonLines.h"
#include "platform/engine/Log.h"

using namespace platform;
using namespace platform::android;

namespace {

constexpr const char* kMyApplication = "cn.vanto.game.android.MyApplication";
// An interface: ForegroundListener implements it as a proxy, and it can also be looked up as a
// class, though it has no static methods to call.
constexpr const char* kStateListener = "cn.vanto.game.android.ApplicationStateListener";
constexpr const char* kRewardLib = "cn.vanto.game.android.RewardLibPlugin";
constexpr const char* kAnalytics = "cn.vanto.plugin.AnalyticsPlugin";

// Names the folder after the running test, such as AndroidHost_StaticCallsAreRecordedAsJsonLines,
// so tests do not share records or a device id. It works only while a test is running, since
// current_test_info is null otherwise.
std::string FreshDataDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::path(PUSHRUN_BINARY_DIR) / "test-data" /
                     (std::string(info->test_suite_name()) + "_" + info->name());
    // Records left by an earlier run would upset the exact counts the tests expect.
    std::filesystem::remove_all(dir);
    return dir.string();
}

// Hears onForeground and notes the thread it came on.
class ForegroundListener final : public AndroidJavaProxy {
public:
    ForegroundListener() : AndroidJavaProxy(kStateListener) {}
    JavaValue Invoke(const std::string& method, const std::vector<JavaValue>& args) override {
        // Anything but onForeground without arguments goes to the base class, which logs an error
        // and answers null.
        if (method != "onForeground" || !args.empty()) return AndroidJavaProxy::Invoke(method, args);
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        return {};
    }
    // Returns a copy made under the lock, so the test can go through it while the Java thread may
    // still add to the list.
    std::vector<std::thread::id> Calls() {
        std::lock_guard lock(mutex);
        return threads;
    }
    // Guards `threads`, which Invoke fills on the Java thread and Calls reads on the test's
    // thread.
    std::mutex mutex;
    std::vector<std::thread::id> threads;
};

// GoogleTest builds a new fixture for each test, so the engine starts anew with its own folder.
// The engine runs at a step of 1/60 second.
class AndroidHost : public ::testing::Test {
protected:
    Engine engine{EngineOptions{true, 1.0 / 60, FreshDataDir()}};
    std::vector<nlohmann::json> Records() { return JsonLinesFile::Read(JavaRuntime::Current().recordPath()); }
};

}  // namespace

TEST_F(AndroidHost, RegainedFocusCallsOnForegroundOnTheJavaThread) {
    auto listener = std::make_shared<ForegroundListener>();
    AndroidJavaClass app(kMyApplication);
    ASSERT_TRUE(app);
    app.CallStatic("setStateListener", listener);
    JavaRuntime& runtime = JavaRuntime::Current();

    // Focus that was never lost, or is lost, brings nothing.
    engine.SendApplicationFocus(true);
    engine.SendApplicationFocus(false);
    engine.SendApplicationFocus(false);
    // Without this wait the empty list could just mean that a notice has not arrived yet.
    ASSERT_TRUE(runtime.WaitIdle(30));
    EXPECT_TRUE(listener->Calls().empty());

    // Each return to the game is one notice.
    engine.SendApplicationFocus(true);
    // Focus is already held, so this repeat adds no notice. Of the four calls here, the first and
    // the last regain lost focus, which makes two.
    engine.SendApplicationFocus(true);
    engine.SendApplicationFocus(false);
    engine.SendApplicationFocus(true);
    ASSERT_TRUE(runtime.WaitIdle(30));
    const auto calls = listener->Calls();
    ASSERT_EQ(calls.size(), 2u);
    // Both notices must come on the runtime's Java thread and not on the one that sent the focus
    // change.
    for (const auto& id : calls) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, runtime.javaThreadId());
    }

    // One record for setting the listener and two for the callbacks, in that order. Callbacks
    // carry the listener's interface as their class and are flagged with "callback".
    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["class"], kMyApplication);
    EXPECT_EQ(records[0]["method"], "setStateListener");
    EXPECT_EQ(records[0]["args"][0]["proxy"], kStateListener);
    for (int i : {1, 2}) {
        EXPECT_EQ(records[i]["class"], kStateListener);
        EXPECT_EQ(records[i]["method"], "onForeground");
        EXPECT_EQ(records[i]["callback"], true);
    }

    // A cleared listener hears nothing more.
    app.CallStatic("setStateListener", nullptr);
    // A real loss and return, which would have brought a third notice had the listener still been
    // set.
    engine.SendApplicationFocus(false);
    engine.SendApplicationFocus(true);
    ASSERT_TRUE(runtime.WaitIdle(30));
    EXPECT_EQ(listener->Calls().size(), 2u);
}

TEST_F(AndroidHost, StaticCallsAreRecordedAsJsonLines) {
    LogCapture log;
    // Three frames pass before the first call, so the records below must carry frame 3.
    engine.Step(3);
    AndroidJavaClass reward(kRewardLib);
    AndroidJavaClass analytics(kAnalytics);
    ASSERT_TRUE(reward);
    ASSERT_TRUE(analytics);
    EXPECT_TRUE(reward.CallStatic("init").isNull());
    reward.CallStatic("eventReward");
    JavaValue activity = CurrentActivity();
    ASSERT_TRUE(activity.isObject());
    analytics.CallStatic("init", activity);
    // The JSON here is an ordinary string argument: the record must keep it as text and not unfold
    // it into an object.
    analytics.CallStatic("logEvent", "LevelStart", R"({"level": "3"})");
    analytics.CallStatic("logEvent", "EnterGame", nullptr);
    analytics.CallStatic("setUserProperty", "B", "UserABTag");
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);

    const auto r = Records();
    // Six static calls, six records: fetching the activity leaves none.
    ASSERT_EQ(r.size(), 6u);
    const std::pair<const char*, const char*> expected[] = {
        {kRewardLib, "init"},     {kRewardLib, "eventReward"}, {kAnalytics, "init"},
        {kAnalytics, "logEvent"}, {kAnalytics, "logEvent"},    {kAnalytics, "setUserProperty"},
    };
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i]["class"], expected[i].first) << i;
        EXPECT_EQ(r[i]["method"], expected[i].second) << i;
        EXPECT_EQ(r[i]["frame"], 3) << i;
    }
    EXPECT_EQ(r[0]["args"], nlohmann::json::array());
    // An object is recorded by its class name, while strings and null are recorded as plain JSON
    // values.
    EXPECT_EQ(r[2]["args"][0]["object"], "android.app.Activity");
    EXPECT_EQ(r[3]["args"], nlohmann::json::array({"LevelStart", R"({"level": "3"})"}));
    EXPECT_EQ(r[4]["args"], nlohmann::json::array({"EnterGame", nullptr}));
    EXPECT_EQ(r[5]["args"], nlohmann::json::array({"B", "UserABTag"}));
}

TEST_F(AndroidHost, AbsentClassIsNotFoundAndCallsOnItDoNothing) {
    LogCapture log;
    AndroidJavaClass missing("cn.vanto.game.android.NotShipped");
    EXPECT_FALSE(missing);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Android class not found: cn.vanto.game.android.NotShipped"), 1);
    // Arguments of mixed types make no difference: the call answers null and logs that the class
    // is absent.
    EXPECT_TRUE(missing.CallStatic("init", 1, true, 2.5f, "x").isNull());
    EXPECT_EQ(log.Count("class cn.vanto.game.android.NotShipped is absent"), 1);
    // Class names are exact.
    EXPECT_FALSE(AndroidJavaClass("cn.vanto.plugin.analyticsplugin"));
    // The nested class Settings$Secure is provided, but its sibling Settings$System is not.
    EXPECT_FALSE(AndroidJavaClass("android.provider.Settings$System"));
    EXPECT_TRUE(Records().empty());
}

// Covers a wrong number of arguments, wrong types, an unknown method and a proxy for another
// interface. The classes exist, so the error must name the method as missing, and a failed call
// must leave no record.
TEST_F(AndroidHost, CallsWithoutAMatchingMethodFailWithALogLine) {
    auto otherProxy = std::make_shared<AndroidJavaProxy>("cn.vanto.game.android.OtherListener");
    struct Case {
        const char* cls;
        const char* method;
        std::vector<JavaValue> args;
    };
    const std::vector<Case> cases = {
        {kRewardLib, "init", {1}},
        {kRewardLib, "eventReward", {"x"}},
        {kRewardLib, "show", {}},
        {kAnalytics, "init", {"not an activity"}},
        {kAnalytics, "logEvent", {1, "x"}},
        {kAnalytics, "logEvent", {"only one"}},
        {kAnalytics, "setUserProperty", {"a", true}},
        {kMyApplication, "setStateListener", {"a string"}},
        {kMyApplication, "setStateListener", {otherProxy}},
        {kMyApplication, "setStateListener", {}},
        {kStateListener, "onForeground", {}},  // an interface has no static methods
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Signature(c.method, c.args));
        // A new capture for each case, so the count of 1 is that case's own error.
        LogCapture log;
        AndroidJavaClass cls(c.cls);
        ASSERT_TRUE(cls);
        EXPECT_TRUE(cls.CallStaticWith(c.method, c.args).isNull());
        EXPECT_EQ(log.Count(LogLevel::Error, "has no static method"), 1);
    }
    EXPECT_TRUE(Records().empty());
}

TEST_F(AndroidHost, ProxyWithoutTheMethodAnswersNullAndLogs) {
    LogCapture log;
    AndroidJavaProxy proxy(kStateListener);
    // The argument's type, not its value, appears in the log: 3 is reported as int.
    EXPECT_TRUE(proxy.Invoke("onBackground", {3}).isNull());
    EXPECT_EQ(log.Count(LogLevel::Error, "does not implement onBackground(int)"), 1);
    // The activity has only the methods the desktop provides.
    auto activity = CurrentActivity().AsObject();
    ASSERT_TRUE(activity);
    EXPECT_TRUE(activity->Call("finish").isNull());
    EXPECT_EQ(log.Count(LogLevel::Error, "android.app.Activity has no method finish()"), 1);
}

TEST_F(AndroidHost, TheDeviceIdIsReadThroughTheActivitysContentResolver) {
    // Fetches the activity and its resolver anew on each call, so the same lambda also works after
    // another Engine has been started.
    auto readId = [] {
        JavaValue resolver = CurrentActivity().AsObject()->Call("getContentResolver");
        return AndroidJavaClass("android.provider.Settings$Secure")
            .CallStatic("getString", resolver, "android_id");
    };
    // The variable overrides the stored id, so a value inherited from the shell would hide the one
    // being tested.
    unsetenv("PUSHRUN_ANDROID_ID");
    const JavaValue id = readId();
    ASSERT_TRUE(id.isString());
    // A generated id is 16 lowercase hexadecimal digits, and reading it again must give the same
    // one.
    EXPECT_EQ(id.AsString().size(), 16u);
    EXPECT_EQ(id.AsString().find_first_not_of("0123456789abcdef"), std::string::npos) << id.AsString();
    EXPECT_EQ(readId().AsString(), id.AsString());
    {
        // The same device on the next start: the id is kept in the data folder.
        Engine next{EngineOptions{true, 1.0 / 60, engine.dataDir()}};
        EXPECT_EQ(readId().AsString(), id.AsString());
    }

    // Set but empty differs from unset: empty answers null, while unset falls back to the stored
    // id.
    setenv("PUSHRUN_ANDROID_ID", "", 1);  // a device without an id
    EXPECT_TRUE(readId().isNull());
    setenv("PUSHRUN_ANDROID_ID", "0123456789abcdef", 1);
    EXPECT_EQ(readId().AsString(), "0123456789abcdef");
    // The environment belongs to the whole process, so the override is removed before later tests
    // run.
    unsetenv("PUSHRUN_ANDROID_ID");

    AndroidJavaClass secure("android.provider.Settings$Secure");
    JavaValue resolver = CurrentActivity().AsObject()->Call("getContentResolver");
    // With a proper resolver the call is valid, and a setting other than the id simply answers
    // null.
    EXPECT_TRUE(secure.CallStatic("getString", resolver, "bluetooth_name").isNull());
    LogCapture log;
    // A string in the resolver's place matches no method, so this null comes with an error that
    // lists the argument types given.
    EXPECT_TRUE(secure.CallStatic("getString", "not a resolver", "android_id").isNull());
    EXPECT_EQ(log.Count(LogLevel::Error, "has no static method getString(String, String)"), 1);
}
