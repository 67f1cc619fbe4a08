/*
 * Runs the configuration loader against an HTTP server on loopback: a test scripts the server's
 * answer, starts a run of the game over a temporary data folder, and steps frames until the loaded
 * or failed callback has fired. The chosen label is stored in that folder, so a second run over
 * the same folder shows what survives a restart. A request gets whatever answer stands when it
 * arrives, so the answer has to be set before the frames that should see it. The last tests need
 * neither server nor engine: they call the label draw directly, with ratios whose outcome can be
 * worked out by hand.
 */
#include "services/config/ConfigManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "CaseName.h"
#include "ConfigServer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/config/GameConfig.h"
#include "services/config/GameUtils.h"

using namespace platform;
using VantoGames::Config::ConfigManager;
using VantoGames::Config::ConfigState;
using VantoGames::Config::GameConfigGroup;
using VantoGames::Config::GameUtils;

namespace {

// Has no behaviour of its own; Init takes a component as its host, and this is the smallest one
// that will do.
class Host : public ComponentT<Host> {};

// Sets just the two keys the draw needs, so the other fields keep their initial values unless a
// test adds keys to the returned object.
nlohmann::json Variant(const std::string& label, int ratio) {
    return {{"userLabel", label}, {"labelRatio", ratio}};
}

// The inner pair starts with a string, so the braces build an object and not an array. The indent
// of 2 also puts a space after each colon, which the masking tests count on when they search the
// log for a key and its masked value.
std::string Document(std::vector<nlohmann::json> configs) {
    return nlohmann::json{{"configs", configs}}.dump(2);
}

// One run of the game: an engine over a data folder, a host, and what the loader reported.
struct GameRun {
    // The host is created in the body, when the engine member is already constructed.
    explicit GameRun(const std::string& dataDir) : engine(Options(dataDir)) {
        host = GameObject::Create("GameConfigManager")->AddComponent<Host>();
    }
    // Static, because it is called while the first member is still being initialised and the
    // others do not exist yet.
    static EngineOptions Options(const std::string& dataDir) {
        EngineOptions o;
        o.dataDir = dataDir;
        // Ten frames make one second of game time, so 12 s of waiting are about 120 frames and no
        // real waiting.
        o.frameTime = 0.1;
        return o;
    }
    // Looks the instance up on each call, so no reference is carried from one run to the next.
    ConfigManager<GameConfig>& manager() { return *ConfigManager<GameConfig>::Instance(); }
    // Both callbacks capture this run, so it has to stay in place while a request or a retry is
    // pending. The failure callback notes the game time and not just a count, which lets a test
    // measure the gaps between attempts.
    void Start(const std::string& url) {
        manager().Init(
            host, url, [this](GameConfig c) { loaded.push_back(c); },
            [this] { failedAt.push_back(Time::time()); });
    }

    Engine engine;
    Host* host = nullptr;
    // A list, so that a second delivery would show as a size of 2 instead of overwriting the
    // first.
    std::vector<GameConfig> loaded;
    // Game times in seconds, one entry for each failed event, oldest first.
    std::vector<double> failedAt;
};

// The test framework builds a new fixture object for each test, so folder and server start fresh.
// Both outlive the runs, which are locals of the test body.
class ConfigManagerTest : public ::testing::Test {
protected:
    TempDir dir;
    ConfigServer server;
};

}  // namespace

// The inner blocks end the first engine before the second is built over the same folder, which is
// how a restart is played.
TEST_F(ConfigManagerTest, TheDrawnLabelIsStoredAndKeptAfterARestart) {
    // Only UserB can be drawn; it is stored, and the stored settings are written out at once.
    server.Answer(Document({Variant("UserA", 0), Variant("UserB", 100)}));
    {
        GameRun run(dir.path());
        LogCapture log;
        run.Start(server.Url("/cfg/{0}/GameConfig.json?t={1}"));
        // Has to be an ASSERT: the lines below read loaded[0], which does not exist if nothing
        // arrived.
        ASSERT_TRUE(StepUntil(run.engine, [&] { return !run.loaded.empty(); }));
        EXPECT_EQ(run.loaded.size(), 1u);
        EXPECT_EQ(run.loaded[0].userLabel, "UserB");
        EXPECT_EQ(run.manager().state(), ConfigState::Loaded);
        EXPECT_TRUE(log.Contains("UserLabel:UserB"));
        EXPECT_EQ(log.Count("UserLabel:"), 2);  // the stored label (none), then the chosen one
        // {0} is the version and {1} the time in ms.
        const auto targets = server.targets();
        ASSERT_EQ(targets.size(), 1u);
        const std::string prefix = "/cfg/0.1/GameConfig.json?t=";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with check.
        ASSERT_EQ(targets[0].rfind(prefix, 0), 0u) << targets[0];
        const std::string ms = targets[0].substr(prefix.size());
        // Milliseconds since 1970 have 13 digits at present; a time given in seconds would have
        // 10.
        EXPECT_EQ(ms.size(), 13u) << ms;
        EXPECT_EQ(ms.find_first_not_of("0123456789"), std::string::npos) << ms;
        // Nothing is downloaded again once loaded.
        StepSeconds(run.engine, 12);
        // The 12 s cover two retry waits of 5 s, so a loader that kept asking at that pace would
        // have added requests.
        EXPECT_EQ(server.targets().size(), 1u);
        EXPECT_EQ(run.loaded.size(), 1u);
    }
    // Next start: the document now draws UserA every time, but the stored label wins.
    server.Answer(Document({Variant("UserA", 100), Variant("UserB", 0)}));
    {
        GameRun run(dir.path());
        // Read before Start, so the label cannot come from a download of this run.
        EXPECT_EQ(PlayerPrefs::GetString("userLabel"), "UserB");
        run.Start(server.Url("/plain.json"));
        ASSERT_TRUE(StepUntil(run.engine, [&] { return !run.loaded.empty(); }));
        EXPECT_EQ(run.loaded[0].userLabel, "UserB");
        // A pattern without placeholders is requested unchanged.
        EXPECT_EQ(server.targets().back(), "/plain.json");
    }
}

TEST_F(ConfigManagerTest, GetConfigIsTheLoadedConfigurationOnceLoaded) {
    GameRun run(dir.path());
    auto second = Variant("UserB", 100);
    second["HorizontalSpeed"] = 4.5;
    second["ItemProbability"] = 60;
    // The outer braces make an array with one object in it, the two inner pairs its members.
    second["adConfigs"] = {{{"adID", "mediation"}, {"rewardID", "r1,r2"}}};
    server.Answer(Document({Variant("UserA", 0), second}));
    run.Start(server.Url("/cfg"));
    // No frame has been stepped since Start, so the 4.5 of the document cannot have been taken in
    // yet.
    EXPECT_FLOAT_EQ(run.manager().GetConfig().HorizontalSpeed, 3.3f);  // initial values while waiting
    ASSERT_TRUE(StepUntil(run.engine, [&] { return !run.loaded.empty(); }));
    const GameConfig c = run.manager().GetConfig();
    EXPECT_FLOAT_EQ(c.HorizontalSpeed, 4.5f);
    EXPECT_EQ(c.ItemProbability, 60);
    EXPECT_EQ(c.VibrateTime, 25);  // missing keys keep the initial values
    ASSERT_EQ(c.adConfigs.size(), 1u);
    // The document holds one string with a comma in it; the getter returns its parts as a list.
    EXPECT_EQ(c.adConfigs[0].getRewardIDs(), (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(ConfigManagerTest, ARefusedConnectionIsRetriedEveryFiveSecondsOfGameTime) {
    GameRun run(dir.path());
    LogCapture log;
    run.Start("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/cfg");
    // Ends between the fourth attempt, at about 15 s, and a fifth at about 20 s.
    StepSeconds(run.engine, 16);
    // Attempts at about 0, 5, 10 and 15 s: one failed event and one retry line each.
    ASSERT_EQ(run.failedAt.size(), 4u);
    // Starts at 1 because a gap needs a predecessor: four failures give three gaps.
    for (std::size_t i = 1; i < run.failedAt.size(); ++i) {
        const double gap = run.failedAt[i] - run.failedAt[i - 1];
        // The tiny tolerance absorbs rounding, as 0.1 has no exact binary form and the clock adds
        // it up frame by frame.
        EXPECT_GE(gap, 5.0 - 1e-6);
        EXPECT_LE(gap, 5.0 + 3 * 0.1 + 1e-6);  // the wait plus the frames of one request
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "config: retrying in 5 s"), 4);
    EXPECT_EQ(log.Count("config url:"), 4);
    EXPECT_EQ(run.manager().state(), ConfigState::Waiting);
    EXPECT_TRUE(run.loaded.empty());
    EXPECT_EQ(PlayerPrefs::GetString("userLabel"), "");
}

TEST_F(ConfigManagerTest, AServerErrorIsRetriedUntilTheDocumentArrives) {
    GameRun run(dir.path());
    server.Answer("busy", 503);
    run.Start(server.Url("/cfg"));
    // Six seconds hold the attempts at about 0 and 5 s, hence two failures. The new answer is then
    // met by the third attempt, at about 10 s.
    StepSeconds(run.engine, 6);
    EXPECT_EQ(run.failedAt.size(), 2u);
    server.Answer(Document({Variant("UserA", 100)}));
    ASSERT_TRUE(StepUntil(run.engine, [&] { return !run.loaded.empty(); }));
    // The two refused attempts and the one that brought the document.
    EXPECT_EQ(server.targets().size(), 3u);
    EXPECT_EQ(run.failedAt.size(), 2u);
}

namespace {
// The rule is the text shown for a case; errorLine is a fragment that has to occur in the error
// line, not the whole of it.
struct BodyCase {
    const char* rule;
    std::string body;
    std::string errorLine;
};
// The test framework finds this by argument-dependent lookup; without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.rule;
}
class UnusableBody : public ::testing::TestWithParam<BodyCase> {};
}  // namespace

// An answer that arrives but cannot be used is final, unlike a refused connection or a 503. The 20
// s would hold several retries 5 s apart, so a single request shows that none was planned.
TEST_P(UnusableBody, IsOneErrorLineOneFailedEventAndNoRetry) {
    TempDir dir;
    ConfigServer server;
    server.Answer(GetParam().body);
    GameRun run(dir.path());
    LogCapture log;
    run.Start(server.Url("/cfg"));
    StepSeconds(run.engine, 20);
    EXPECT_EQ(server.targets().size(), 1u);
    EXPECT_EQ(run.failedAt.size(), 1u);
    EXPECT_TRUE(run.loaded.empty());
    EXPECT_EQ(run.manager().state(), ConfigState::Broken);
    // Taken together, the two counts say that the expected line is the sole error of the run.
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, GetParam().errorLine), 1);
    EXPECT_EQ(log.Count("retrying"), 0);
    // Nothing was taken from the body, so the manager still hands out the initial values.
    EXPECT_EQ(run.manager().GetConfig().ItemProbability, 95);
    EXPECT_EQ(PlayerPrefs::GetString("userLabel"), "");
}

// The byte counts in the expected lines are the lengths of the bodies: 6 + 11 + 7 = 24 for the web
// page, 6 for the array. The padded body carries 204800 filler characters, over three times the
// limit of 65536.
INSTANTIATE_TEST_SUITE_P(
    ConfigManager, UnusableBody,
    ::testing::Values(BodyCase{"a web page", "<html>maintenance</html>",
                               "is not a configuration document (24 bytes, not JSON)"},
                      BodyCase{"a JSON array", "[1, 2]", "(6 bytes, a JSON array)"},
                      BodyCase{"no configurations", R"({"configs": []})", "holds no configuration"},
                      BodyCase{"configs of the wrong kind", R"({"configs": 7})", "holds no configuration"},
                      // A working document padded past the limit: refused before it is read whole.
                      BodyCase{"a body over the limit", R"({"configs": [{"userLabel": "A", "labelRatio": 100}], "pad": ")" +
                                   std::string(200 * 1024, 'x') + R"("})",
                               "the answer is refused: response larger than 65536 bytes"}),
    CaseName<BodyCase>);

TEST_F(ConfigManagerTest, TheBodyIsLoggedWithItsSecretsMasked) {
    auto v = Variant("UserA", 100);
    v["adConfigs"] = {{{"adID", "mediation"}, {"appKey", "sdk-secret-1"}, {"appID", "app-7"}}};
    v["enableVesk"] = true;
    v["veskConfig"] = {{"veskKey", "sign-secret-2"}, {"veskChannel", "chan"}};
    server.Answer(Document({v}));
    GameRun run(dir.path());
    LogCapture log;
    run.Start(server.Url("/cfg"));
    ASSERT_TRUE(StepUntil(run.engine, [&] { return !run.loaded.empty(); }));
    EXPECT_EQ(log.Count("sdk-secret-1"), 0);
    EXPECT_EQ(log.Count("sign-secret-2"), 0);
    EXPECT_TRUE(log.Contains(R"("appKey": "***")"));
    EXPECT_TRUE(log.Contains(R"("veskKey": "***")"));
    // The id is no secret and stays readable. It also proves that the body was logged at all,
    // without which the zero counts above would mean nothing.
    EXPECT_TRUE(log.Contains(R"("appID": "app-7")"));
    // The configuration itself keeps the secrets.
    EXPECT_EQ(run.loaded[0].adConfigs[0].appKey, "sdk-secret-1");
    // Asserted because reading through an empty optional is undefined.
    ASSERT_TRUE(run.loaded[0].veskConfig.has_value());
    EXPECT_EQ(run.loaded[0].veskConfig->veskKey, "sign-secret-2");
    EXPECT_TRUE(run.loaded[0].veskConfig->adUseVeskControl);  // initial value kept
    EXPECT_EQ(run.loaded[0].veskConfig->changeBallLevelNum, 10);
}

TEST_F(ConfigManagerTest, NumericSecretsAndForgedLinesInTheBodyNeverReachTheLog) {
    auto v = Variant("UserA", 100);
    // Numbers stand without quotes, so masking that looked only for quoted values would let them
    // through.
    v["adConfigs"] = {{{"adID", "mediation"}, {"appKey", 123456789012}, {"appID", "app-7"}}};
    v["veskConfig"] = {{"veskKey", 987654321}, {"veskChannel", "chan"}};
    // A line of its own after the document, and a terminal control sequence.
    server.Answer(Document({v}) + "\n[1999-01-01 00:00:00.000] [error] forged by the server\x1b[2J\r");
    GameRun run(dir.path());
    LogCapture log;
    run.Start(server.Url("/cfg"));
    // Steps a fixed time instead of waiting for a load, since only the log is judged here.
    StepSeconds(run.engine, 2);
    EXPECT_EQ(log.Count("123456789012"), 0);
    EXPECT_EQ(log.Count("987654321"), 0);
    EXPECT_TRUE(log.Contains(R"("appKey": "***")"));
    for (const LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find_first_of("\n\r\x1b"), std::string::npos) << line.text;
        EXPECT_FALSE(line.text.starts_with("[1999")) << line.text;
    }
}

// A missing section does not fail the load: the flag is cleared before the callback runs, so the
// delivered copy and the manager's own agree.
TEST_F(ConfigManagerTest, TheGameCentreWithoutItsSettingsIsSwitchedOff) {
    auto v = Variant("UserA", 100);
    v["enableVesk"] = true;
    server.Answer(Document({v}));
    GameRun run(dir.path());
    LogCapture log;
    run.Start(server.Url("/cfg"));
    ASSERT_TRUE(StepUntil(run.engine, [&] { return !run.loaded.empty(); }));
    EXPECT_FALSE(run.loaded[0].enableVesk);
    EXPECT_FALSE(run.manager().GetConfig().enableVesk);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"enableVesk\" without \"veskConfig\""), 1);
}

// ---- the label draw ----

namespace {
struct DrawCase {
    const char* rule;
    std::vector<int> ratios;
    // Pairs of a draw and the index of the entry it has to pick.
    std::vector<std::pair<int, int>> drawToIndex;
};
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.rule;
}
class LabelDraw : public ::testing::TestWithParam<DrawCase> {};
}  // namespace

// A draw picks the first entry whose running sum is greater than it. With 30 and 70 the sums are
// 30 and 100, so 29 picks index 0 and 30 picks index 1. With 20 and 20 the sums end at 40, so a
// draw of 40 finds none and falls back to index 0. A ratio of 0 adds nothing to the sum, so its
// entry is passed over even by a draw of 0.
TEST_P(LabelDraw, PicksByTheRunningSumOfRatios) {
    GameConfigGroup<GameConfig> group;
    for (std::size_t i = 0; i < GetParam().ratios.size(); ++i) {
        GameConfig c;
        c.userLabel = "L" + std::to_string(i);
        c.labelRatio = GetParam().ratios[i];
        group.configs.push_back(c);
    }
    for (const auto& [r, index] : GetParam().drawToIndex) {
        EXPECT_EQ(group.PickByRatio(r).userLabel, "L" + std::to_string(index)) << "draw " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    GameConfigGroup, LabelDraw,
    ::testing::Values(DrawCase{"thirty seventy", {30, 70}, {{0, 0}, {29, 0}, {30, 1}, {99, 1}}},
                      DrawCase{"twenty twenty falls back to the first",
                               {20, 20},
                               {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {40, 0}, {99, 0}}},
                      DrawCase{"a zero ratio is never drawn", {0, 100}, {{0, 1}, {99, 1}}}),
    CaseName<DrawCase>);

TEST(GameConfigGroup, AStoredLabelIsFoundWithoutADraw) {
    GameConfigGroup<GameConfig> group;
    group.configs.resize(3);
    group.configs[0].userLabel = "A";
    group.configs[1].userLabel = "B";
    group.configs[1].labelRatio = 0;  // could never be drawn
    group.configs[2].userLabel = "B";
    // Tells the two entries labelled B apart: the first keeps the initial speed, this one would
    // show 9.
    group.configs[2].HorizontalSpeed = 9;
    const GameConfig c = group.GetConfigByLabel("B");
    EXPECT_EQ(c.userLabel, "B");
    EXPECT_FLOAT_EQ(c.HorizontalSpeed, 3.3f);  // the first with that label
}

TEST(GameConfigGroup, DrawsAreSpreadByTheRatios) {
    GameConfigGroup<GameConfig> group;
    group.configs.resize(2);
    group.configs[0].userLabel = "A";
    group.configs[0].labelRatio = 30;
    group.configs[1].userLabel = "B";
    group.configs[1].labelRatio = 70;
    int a = 0;
    // No entry has this label, so each call has to draw. A is expected 0.3 * 2000 = 600 times; the
    // bounds lie 150 to either side, about seven standard deviations.
    for (int i = 0; i < 2000; ++i) a += group.GetConfigByLabel("gone").userLabel == "A" ? 1 : 0;
    EXPECT_GT(a, 450);
    EXPECT_LT(a, 750);
}

TEST(GameConfigGroup, TheLabelDrawFollowsTheSeedAloneSoPlayersWithOtherSeedsGetOtherLabels) {
    GameConfigGroup<GameConfig> group;
    group.configs.resize(2);
    group.configs[0].userLabel = "A";
    group.configs[0].labelRatio = 50;
    group.configs[1].userLabel = "B";
    group.configs[1].labelRatio = 50;
    // One player per seed, as launches without --seed are: both labels come up, about half each.
    int a = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        platform::Random::Seed(seed);
        a += group.GetConfigByLabel("").userLabel == "A" ? 1 : 0;
    }
    // Half of 400 seeds is 200, with a standard deviation of 10, so the bounds leave six of them
    // on each side.
    EXPECT_GT(a, 140);
    EXPECT_LT(a, 260);
    // With one seed the label is the same however many draws the game made before the
    // configuration arrived.
    for (const std::uint64_t seed : {7ull, 8ull, 123456789ull}) {
        platform::Random::Seed(seed);
        const std::string first = group.GetConfigByLabel("").userLabel;
        for (const int draws : {0, 1, 997}) {
            platform::Random::Seed(seed + 1);  // another player's run in between
            group.GetConfigByLabel("");
            platform::Random::Seed(seed);
            // Uses up numbers of the general generator; the label must not shift with them.
            for (int i = 0; i < draws; ++i) platform::Random::Next();
            EXPECT_EQ(group.GetConfigByLabel("").userLabel, first) << "seed " << seed << ", " << draws << " draws";
        }
    }
    // The generator is shared by the whole process, so it is left at a fixed seed for the tests
    // that follow.
    platform::Random::Seed(1);
}
