/*
 * Checks three reporting services by the JSON lines they leave in the engine's data folder. Each
 * test starts an Engine on a folder of its own, makes calls before and after the service is
 * started, and reads the record back line by line. Calls that come too early still appear there,
 * marked as dropped or without a session. The tests that read a record also search the raw file
 * for the key, which must not be in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/storage/JsonLines.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"

using namespace platform;
using namespace platform::sdk;
using nlohmann::json;

namespace {

// Suite and test name together give each test its own folder. It is only removed here, not made
// again, so a run starts without records from an earlier one.
std::string FreshDataDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::path(PUSHRUN_BINARY_DIR) / "test-data" /
                     (std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(dir);
    return dir.string();
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// the callers first check the number of records.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Analytics, SessionServiceRecordsEachCallInOrder) {
    Engine engine(EngineOptions{true, 1.0 / 60, FreshDataDir()});
    SessionAnalytics& a = SessionAnalytics::Instance();
    a.OnEvent("Early");  // before any session
    a.SetLogEnabled(true);
    a.SetExceptionReportingEnabled(true);
    LogCapture log;
    a.StartSession("session-key-1", "default");
    a.OnEvent("EnterGame");
    // Covers an empty value, a name with an ampersand and a value with a quote. The record keeps
    // parameters as a list of pairs, which preserves their order; a JSON object in this library
    // would sort them by name.
    a.OnEvent("Fail", "", {{"level", "3"}, {"stage", ""}, {"Level&Stage", "3-1"}, {"quote", "a\"b"}});
    a.EndSession();
    EXPECT_TRUE(log.Contains("session analytics"));  // logging was switched on
    EXPECT_EQ(log.Count("session-key-1"), 0);
    EXPECT_FALSE(a.sessionActive());

    const auto r = JsonLinesFile::Read(engine.dataDir() + "/session-analytics.jsonl");
    // Seven calls were made: the early event, two switches, the start, two events and the end.
    // Each has its own line, in order of calling.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0]["call"], "onEvent");
    // The session is null before StartSession and 1 for the events inside the first session.
    EXPECT_EQ(r[0]["session"], nullptr);
    EXPECT_EQ(r[2]["call"], "setExceptionReportingEnabled");
    EXPECT_EQ(r[3]["call"], "startSession");
    EXPECT_EQ(r[3]["channel"], "default");
    EXPECT_EQ(r[4]["event"], "EnterGame");
    EXPECT_FALSE(r[4].contains("parameters"));
    EXPECT_EQ(r[4]["session"], 1);
    EXPECT_EQ(r[5]["label"], "");
    EXPECT_EQ(r[5]["parameters"],
              json::parse(R"([["level","3"],["stage",""],["Level&Stage","3-1"],["quote","a\"b"]])"));
    EXPECT_EQ(r[6]["call"], "endSession");
    EXPECT_EQ(ReadFile(engine.dataDir() + "/session-analytics.jsonl").find("session-key-1"),
              std::string::npos);
}

TEST(Analytics, ChannelServiceDropsCallsBeforeInit) {
    Engine engine(EngineOptions{true, 1.0 / 60, FreshDataDir()});
    ChannelAnalytics& c = ChannelAnalytics::Instance();
    LogCapture log;
    c.OnEvent("Early");
    // An empty key is refused with a warning but still recorded, and the service can be
    // initialised properly afterwards. Hence five records: dropped event, refused init, init,
    // event, login.
    c.Init("", "default");
    c.Init("channel-key-9", "default");
    c.OnEvent("LevelStart");
    c.Login("0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(c.KeyMatches("channel-key-9"));
    EXPECT_EQ(c.account(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(log.Count(LogLevel::Warning, "before init dropped"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "init refused"), 1);

    const auto r = JsonLinesFile::Read(engine.dataDir() + "/channel-analytics.jsonl");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0]["dropped"], true);
    EXPECT_EQ(r[1]["refused"], true);
    EXPECT_FALSE(r[3].contains("dropped"));
    EXPECT_EQ(r[4]["call"], "login");
    EXPECT_EQ(ReadFile(engine.dataDir() + "/channel-analytics.jsonl").find("channel-key-9"),
              std::string::npos);
}

TEST(Attribution, StartAnswersOnTheNextFrameAndKnowsTheFirstLaunch) {
    const std::string dir = FreshDataDir();
    // Both passes use the same folder, which is cleared once before the loop. The Engine is
    // destroyed at the end of each pass, so the second acts as a later launch and must report
    // false.
    for (bool first : {true, false}) {
        Engine engine(EngineOptions{true, 1.0 / 60, dir});
        AttributionSdk& sdk = AttributionSdk::Instance();
        std::vector<std::string> answers;
        sdk.SendEvent("Early", std::nullopt);
        sdk.SetDevKey("attr-key-5");
        sdk.SetAppId("cn.vanto.game");
        sdk.Start("attr-key-5", {[&](const std::string& data) { answers.push_back(data); },
                                 [&](const std::string& error) { answers.push_back("fail:" + error); }});
        // The answer comes with the next frame and not from inside Start, so a caller can finish
        // its own setup before the callback runs.
        EXPECT_TRUE(answers.empty());
        engine.RunFrame();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(json::parse(answers[0]), (json{{"status", "Organic"}, {"is_first_launch", first}}));
        sdk.SendEvent("Success", EventParameters{{"level", "2"}});
        sdk.SendEvent("EnterGame", std::nullopt);
        engine.Step(3);
        EXPECT_EQ(answers.size(), 1u);

        const auto r = JsonLinesFile::Read(dir + "/attribution.jsonl");
        // The file grows over both passes, so the second finds more than six lines. The check also
        // guards the step back from the end on the next line.
        ASSERT_GE(r.size(), 6u);
        // The last six lines belong to this pass: early event, developer key, application id,
        // start, and the two later events. Absent parameters are recorded as null.
        const auto tail = std::vector<json>(r.end() - 6, r.end());
        EXPECT_EQ(tail[0]["dropped"], true);
        EXPECT_EQ(tail[3]["call"], "start");
        EXPECT_EQ(tail[4]["parameters"], json::parse(R"([["level","2"]])"));
        EXPECT_EQ(tail[5]["parameters"], nullptr);
        EXPECT_FALSE(tail[5].contains("dropped"));
        EXPECT_EQ(ReadFile(dir + "/attribution.jsonl").find("attr-key-5"), std::string::npos);
    }
}

TEST(Attribution, StartWithoutApplicationIdFails) {
    Engine engine(EngineOptions{true, 1.0 / 60, FreshDataDir()});
    AttributionSdk& sdk = AttributionSdk::Instance();
    std::string error;
    // Only the failure callback is given. SetAppId was not called, so the error arrives with the
    // next frame and the SDK stays unstarted.
    sdk.Start("attr-key-5", {nullptr, [&](const std::string& e) { error = e; }});
    engine.RunFrame();
    EXPECT_EQ(error, "missing application id");
    EXPECT_FALSE(sdk.started());
}
