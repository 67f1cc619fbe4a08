/*
 * Drives DataTrackingManager against a real Engine whose data lives in a temporary directory, then
 * reads back what each receiver recorded there. Most tests start the manager through the fixture,
 * send events with trackEvent, and filter the JSON-lines records by event or plugin method.
 * Session analytics, channel analytics, the Java plugin and attribution each have a record file of
 * their own, so one event can be followed to every receiver. The static TrackingKey is shared by
 * all tests in the process and has to be emptied around each one. The last test runs without the
 * fixture and so creates no Engine.
 */
#include "services/tracking/DataTrackingManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/android/JavaRuntime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"
#include "platform/storage/JsonLines.h"
#include "platform/storage/PlayerPrefs.h"

using namespace platform;
using nlohmann::json;
using VantoGames::BuildTools::Config::AppConfig;
using VantoGames::BuildTools::Config::LocalizedConfig;
using VantoGames::Tracking::DataTrackingManager;
using VantoGames::Tracking::TrackParams;

namespace {

class DataTrackingTest : public ::testing::Test {
protected:
    // TrackingKey is static and outlives the fixture, so it is emptied before and after each test;
    // otherwise a key left by StartedManager would still be set in a test that expects Init to
    // fill it.
    DataTrackingTest() : engine(Options(dir.path())) { DataTrackingManager::TrackingKey.clear(); }
    ~DataTrackingTest() override { DataTrackingManager::TrackingKey.clear(); }
    static EngineOptions Options(const std::string& dataDir) {
        EngineOptions o;
        o.dataDir = dataDir;
        return o;
    }

    // A record with both keys and one localized entry for each language.
    static AppConfig Record() {
        AppConfig r;
        r.applicationID = "cn.vanto.game.test";
        r.attributionKey = "attr-key";
        // Each language gets a key of its own, analytics-cn and analytics-en, so a test can tell
        // from the key alone that it came from one of these entries.
        for (const char* lang : {"cn", "en"}) {
            LocalizedConfig e;
            e.lang = lang;
            e.analyticsKey = std::string("analytics-") + lang;
            r.localizedConfigs.push_back(e);
        }
        return r;
    }
    // Sets the key before Init, so the channel receiver starts with a value the test knows. A test
    // that wants the key taken from the configuration calls Init itself instead.
    DataTrackingManager* StartedManager() {
        DataTrackingManager::TrackingKey = "tracking-key";
        DataTrackingManager* m = DataTrackingManager::Instance();
        m->Init(Record());
        return m;
    }

    std::vector<json> Lines(const std::string& file) const { return JsonLinesFile::Read(dir / file); }
    // The records of `file` whose member `field` equals `value`.
    std::vector<json> Calls(const std::string& file, const char* field, const std::string& value) const {
        std::vector<json> out;
        // A record without the field reads as an empty string and so does not match a non-empty
        // value. A field that holds something other than a string makes value() throw, so this is
        // for text members only.
        for (const json& j : Lines(file))
            if (j.value(field, "") == value) out.push_back(j);
        return out;
    }
    std::vector<json> PluginCalls(const std::string& method) const {
        return Calls("android-calls.jsonl", "method", method);
    }

    // Must stay declared before engine: members are built in this order, and the engine's options
    // take the path of this directory. Destruction runs the other way, so the engine is gone
    // before the directory is.
    TempDir dir;
    Engine engine;
};

// Gives the parameters in the form the receivers record them, an array of pairs in their original
// order: level=3 becomes [["level","3"]]. An absent value becomes an empty string. Starting from
// an array keeps an empty list as [] rather than null.
json Pairs(const TrackParams& p) {
    json out = json::array();
    for (const auto& [k, v] : p) out.push_back({k, v.value_or("")});
    return out;
}

}  // namespace

TEST_F(DataTrackingTest, InitStartsEveryReceiverAndSendsEnterGame) {
    StartedManager();
    auto& first = sdk::SessionAnalytics::Instance();
    // The record holds a key for each of two languages, so either one is a correct choice here.
    EXPECT_TRUE(first.KeyMatches("analytics-en") || first.KeyMatches("analytics-cn"));
    EXPECT_EQ(first.channel(), "default");
    EXPECT_TRUE(sdk::ChannelAnalytics::Instance().KeyMatches("tracking-key"));
    EXPECT_TRUE(sdk::AttributionSdk::Instance().KeyMatches("attr-key"));
    EXPECT_EQ(sdk::AttributionSdk::Instance().appId(), "cn.vanto.game.test");
    ASSERT_EQ(PluginCalls("init").size(), 1u);
    EXPECT_EQ(PluginCalls("init")[0]["args"][0], json({{"object", "android.app.Activity"}}));
    // EnterGame reached the three receivers running at that point (attribution starts last).
    const auto enter = PluginCalls("logEvent");
    // ASSERT rather than EXPECT, because the next line indexes the first element and must not run
    // on an empty list.
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0]["args"], json::array({"EnterGame", nullptr}));
    EXPECT_EQ(Calls("channel-analytics.jsonl", "event", "EnterGame").size(), 1u);
    const auto firstEnter = Calls("session-analytics.jsonl", "event", "EnterGame");
    ASSERT_EQ(firstEnter.size(), 1u);
    EXPECT_FALSE(firstEnter[0].contains("parameters"));  // the bare event
    EXPECT_TRUE(Calls("attribution.jsonl", "event", "EnterGame").empty());
    // No label stored yet: nothing reported.
    EXPECT_TRUE(PluginCalls("setUserProperty").empty());
}

TEST_F(DataTrackingTest, EveryEventOfTheGameReachesEveryReceiverWithItsParameters) {
    // Stored before the manager starts; the label is expected again in every session record that
    // carries parameters.
    PlayerPrefs::SetString("userLabel", "UserB");
    StartedManager();
    // Names and keys are compared letter for letter, so "Level & Stage" and "Level&Stage" are two
    // different keys. The nullopt entries cover events sent with no parameters at all.
    const std::vector<std::pair<std::string, std::optional<TrackParams>>> events = {
        {"LevelStart", TrackParams{{"level", "3"}}},
        {"Success", TrackParams{{"level", "3"}, {"stage", "2"}, {"Level & Stage", "3_2"}}},
        {"Fail", TrackParams{{"level", "3"}, {"stage", "1"}, {"Level&Stage", "3_1"}}},
        {"CanShowInterstitial", TrackParams{{"canShow", "True"}}},
        {"CanShowReward", TrackParams{{"canShow", "False"}}},
        {"Interstitial_RequestShow", std::nullopt},
        {"RewardVideo_ReqeustShow", std::nullopt},
        {"Mediation_RewardVideoOpened", TrackParams{{"position", "Revive"}}},
        {"Mediation_InterstitialOpened", TrackParams{{"position", "PassLevel"}}},
        {"Mediation_InterstitialClick", TrackParams{{"position", "PassLevel"}}},
        {"Mediation_BannerClick", std::nullopt},
    };
    // All events are sent before the first check, so a record that is doubled or filed under
    // another event's name shows up as a wrong count below.
    for (const auto& [name, params] : events) DataTrackingManager::trackEvent(name, params);

    for (const auto& [name, params] : events) {
        SCOPED_TRACE(name);
        const auto first = Calls("session-analytics.jsonl", "event", name);
        const auto second = Calls("channel-analytics.jsonl", "event", name);
        const auto attribution = Calls("attribution.jsonl", "event", name);
        // Plugin calls carry the event name as their first argument and not in an event member, so
        // they are filtered by hand.
        std::vector<json> plugin;
        for (const json& j : PluginCalls("logEvent"))
            if (j["args"][0] == name) plugin.push_back(j);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        ASSERT_EQ(plugin.size(), 1u);
        ASSERT_EQ(attribution.size(), 1u);
        EXPECT_EQ(first[0]["session"], 1);
        EXPECT_FALSE(second[0].contains("dropped"));
        if (params) {
            EXPECT_EQ(first[0]["label"], "UserB");
            EXPECT_EQ(first[0]["parameters"], Pairs(*params));
            EXPECT_EQ(attribution[0]["parameters"], Pairs(*params));
            // The plugin's JSON text says the same.
            const json sent = json::parse(plugin[0]["args"][1].get<std::string>());
            // Dereferencing v relies on every parameter in the table above having a value; an
            // absent one would need its own case here.
            for (const auto& [k, v] : *params) EXPECT_EQ(sent[k], *v);
        } else {
            // Without parameters each receiver shows it differently: the session record lacks the
            // member, while attribution and the plugin hold null.
            EXPECT_FALSE(first[0].contains("parameters"));
            EXPECT_TRUE(attribution[0]["parameters"].is_null());
            EXPECT_TRUE(plugin[0]["args"][1].is_null());
        }
    }
}

TEST_F(DataTrackingTest, ParameterTextsAreWrittenAsValidJsonAndAbsentValuesAsEmpty) {
    StartedManager();
    LogCapture log;
    DataTrackingManager::trackEvent("LevelStart",
                                    TrackParams{{"level", std::nullopt}, {"note", "say \"hi\"\\"}});
    const auto first = Calls("session-analytics.jsonl", "event", "LevelStart");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["label"], "");  // no label stored
    EXPECT_EQ(first[0]["parameters"], json::parse(R"([["level", ""], ["note", "say \"hi\"\\"]])"));
    const auto plugin = PluginCalls("logEvent");
    // Init has already sent EnterGame to the plugin, so the list has more than one call and the
    // event under test is the last.
    const std::string text = plugin.back()["args"][1];
    // Compared as text, not as parsed JSON, so the spacing counts too: one space after each colon
    // and none after the comma.
    EXPECT_EQ(text, R"({"level": "","note": "say \"hi\"\\"})");
    EXPECT_TRUE(log.Contains(
        R"(+++++++++++++++++++++trackEvent:LevelStart, jsonParams:{"level": "","note": "say \"hi\"\\"})"));
}

TEST_F(DataTrackingTest, TheStoredLabelIsReportedToThePluginOnlyWhenThereIsOne) {
    PlayerPrefs::SetString("userLabel", "UserA");
    StartedManager();
    const auto calls = PluginCalls("setUserProperty");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["args"], json::array({"UserA", "UserABTag"}));
}

TEST_F(DataTrackingTest, TheSecondServiceKeyComesFromTheRecordAndNoAttributionKeyLeavesItOff) {
    DataTrackingManager* m = DataTrackingManager::Instance();
    m->Init("analytics-x", "default", "");
    // The constructor emptied the key and this test sets none, so any value found here was put
    // there by Init.
    EXPECT_EQ(DataTrackingManager::TrackingKey, AppConfig::Instance().trackingKey);
    DataTrackingManager::trackEvent("LevelStart", TrackParams{{"level", "1"}});
    EXPECT_TRUE(Lines("attribution.jsonl").empty());
    EXPECT_EQ(Calls("session-analytics.jsonl", "event", "LevelStart").size(), 1u);
}

namespace {
// A native plugin that fails on every event.
class ThrowingPlugin final : public android::JavaClassHost {
public:
    std::optional<android::JavaValue> CallStatic(const std::string& method,
                                                 const std::vector<android::JavaValue>&) override {
        // Only event calls fail. The other methods answer with a default value, so Init gets past
        // its own plugin calls and the failure stays limited to logEvent.
        if (method == "logEvent") throw std::runtime_error("plugin exploded");
        return android::JavaValue{};
    }
};
}  // namespace

TEST_F(DataTrackingTest, AThrowingReceiverNeverReachesTheCaller) {
    // Registered before the manager starts, so that the EnterGame event sent during Init already
    // runs into the exception.
    android::JavaRuntime::Current().RegisterClass(DataTrackingManager::kPluginClass,
                                                  std::make_shared<ThrowingPlugin>());
    LogCapture log;
    EXPECT_NO_THROW(StartedManager());  // EnterGame already meets the plugin
    EXPECT_NO_THROW(DataTrackingManager::trackEvent("LevelStart", TrackParams{{"level", "2"}}));
    // One error for EnterGame and one for LevelStart.
    EXPECT_EQ(log.Count(LogLevel::Error, "plugin exploded"), 2);
    // The receivers before the plugin got the event; the one after it was skipped for it.
    EXPECT_EQ(Calls("session-analytics.jsonl", "event", "LevelStart").size(), 1u);
    EXPECT_EQ(Calls("channel-analytics.jsonl", "event", "LevelStart").size(), 1u);
    EXPECT_TRUE(Calls("attribution.jsonl", "event", "LevelStart").empty());
}

TEST_F(DataTrackingTest, ALoginWithoutADeviceIdMakesOneAccountAndKeepsIt) {
    ::setenv("PUSHRUN_ANDROID_ID", "", 1);
    DataTrackingManager* m = StartedManager();
    LogCapture log;
    m->trackingLogin();
    const std::string account = PlayerPrefs::GetString("account");
    // The generated account is 32 lowercase hexadecimal digits, and it is stored under "account"
    // so that the second login finds it again.
    EXPECT_EQ(account.size(), 32u);
    EXPECT_EQ(account.find_first_not_of("0123456789abcdef"), std::string::npos) << account;
    m->trackingLogin();
    EXPECT_EQ(PlayerPrefs::GetString("account"), account);
    EXPECT_EQ(log.Count("tracking login:" + account), 2);
    EXPECT_EQ(sdk::ChannelAnalytics::Instance().account(), account);
    ::unsetenv("PUSHRUN_ANDROID_ID");

    // With a device id the id is the account.
    ::setenv("PUSHRUN_ANDROID_ID", "0123456789abcdef", 1);
    // The generated account is still stored at this point, so this also shows that a device id
    // takes precedence over it.
    m->trackingLogin();
    EXPECT_EQ(sdk::ChannelAnalytics::Instance().account(), "0123456789abcdef");
    ::unsetenv("PUSHRUN_ANDROID_ID");
}

// Uses TEST and not TEST_F on purpose: the fixture would create an Engine, and the case here is an
// event sent when there is none.
TEST(DataTrackingWithoutEngine, AnEventIsOnlyLogged) {
    LogCapture log;
    EXPECT_NO_THROW(DataTrackingManager::trackEvent("LevelStart", TrackParams{{"level", "1"}}));
    EXPECT_TRUE(log.Contains("trackEvent:LevelStart"));
}
