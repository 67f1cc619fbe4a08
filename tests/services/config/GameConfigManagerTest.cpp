/*
 * Runs GameConfigManager inside an engine against a local configuration server and checks which of
 * its listeners are called, and in what order. A test first sets the server's answer and the
 * address override, then asks for the instance, registers the recording listeners and steps
 * frames; the calls end up in one list that is compared as a whole. The outcomes covered are a
 * variant with the game centre, one without it, and an answer that cannot be read. The AppConfig
 * tests at the end need no engine and check the choice of language and the fallback between
 * localized entries.
 */
#include "services/config/GameConfigManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempDir.h"
#include "ConfigServer.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/text/Culture.h"
#include "services/config/AppConfig.h"
#include "services/config/ConfigManager.h"

using namespace platform;
using nlohmann::json;
using VantoGames::BuildTools::Config::AppConfig;
using VantoGames::Config::AdConfig;
using VantoGames::Config::ConfigManager;

namespace {

// Records what the component asked of the parts it reaches.
struct Parts {
    // Shared by all the listeners, so the order between different parts is checked along with the
    // calls themselves.
    std::vector<std::string> calls;
    std::vector<std::string> adIds;
    std::string gameCentreChannel;
    // Copies of the callbacks handed to the game centre; a test fires them itself in the centre's
    // place.
    GameCentreCallbacks callbacks;

    // Has to run before the first frame is stepped, or the early "tracking" call would be missed.
    // The lambdas keep a pointer to this object, so it must not move afterwards.
    void Register(GameConfigManager& m) {
        m.startTracking.Add({this, [this](const AppConfig&) { calls.push_back("tracking"); }});
        m.showLoadingBar.Add({this, [this] { calls.push_back("show loading bar"); }});
        m.closeLoadingBar.Add({this, [this] { calls.push_back("close loading bar"); }});
        m.showGameCentreButtons.Add(
            {this, [this](bool on) { calls.push_back(on ? "buttons shown" : "buttons hidden"); }});
        m.startAdManager.Add({this, [this](const std::vector<AdConfig>& ads, const GameConfig&) {
                                  calls.push_back("ads");
                                  for (const AdConfig& a : ads) adIds.push_back(a.adID);
                              }});
        m.startGameCentre.Add({this, [this](const GameCentreCallbacks& c, const VeskRemoteConfig& v) {
                                   calls.push_back("game centre");
                                   callbacks = c;
                                   gameCentreChannel = v.veskChannel;
                               }});
    }
};

class GameConfigManagerTest : public ::testing::Test {
protected:
    GameConfigManagerTest() : engine(Options(dir.path())) {}
    // The override is static and outlives the fixture; left in place it would send the next test
    // to the port of a server that is gone.
    ~GameConfigManagerTest() override { GameConfigManager::SetConfigUrlOverride(""); }
    static EngineOptions Options(const std::string& dataDir) {
        EngineOptions o;
        o.dataDir = dataDir;
        o.frameTime = 0.1;
        return o;
    }
    // Starts the component against the test server and runs until the configuration is settled.
    void StartAndLoad(const json& config) {
        // The document holds a single variant, and Variant gives it a ratio of 100, so the draw
        // between variants has one possible result.
        server.Answer(json{{"configs", json::array({config})}}.dump());
        GameConfigManager::SetConfigUrlOverride(server.Url("/cfg/{0}?t={1}"));
        GameConfigManager* m = GameConfigManager::Instance();
        parts.Register(*m);
        // Both conditions are needed: the state must have left Waiting and no load may still be
        // running. A failed ASSERT here leaves only this helper, and the test body goes on.
        ASSERT_TRUE(StepUntil(engine, [] {
            return ConfigManager<GameConfig>::Instance()->state() !=
                       VantoGames::Config::ConfigState::Waiting &&
                   !ConfigManager<GameConfig>::Instance()->IsLoading();
        }));
    }

    // The order of declaration matters: the engine takes the path of the folder when it is built,
    // and it is destroyed before the server and the folder it uses.
    TempDir dir;
    ConfigServer server;
    Engine engine;
    Parts parts;
};

json Variant(bool vesk) {
    json v = {{"userLabel", vesk ? "UserB" : "UserA"},
              {"labelRatio", 100},
              {"enableVesk", vesk},
              {"adConfigs", {{{"adID", "mediation"}}}}};
    // The settings are present only in the variant that enables the centre, as in the shipped
    // document.
    if (vesk) v["veskConfig"] = {{"veskChannel", "chan-1"}, {"veskKey", "k"}};
    return v;
}

}  // namespace

TEST_F(GameConfigManagerTest, AVariantWithTheGameCentreStartsItShowsTheButtonsAndStartsTheAds) {
    StartAndLoad(Variant(true));
    EXPECT_EQ(parts.calls, (std::vector<std::string>{"tracking", "game centre", "buttons shown", "ads"}));
    EXPECT_EQ(parts.gameCentreChannel, "chan-1");
    EXPECT_EQ(parts.adIds, std::vector<std::string>{"mediation"});
    // A "starts with" test: {0} was replaced by the version 0.1, and the time after "t=" is left
    // unchecked because it changes from run to run.
    EXPECT_EQ(server.targets().at(0).rfind("/cfg/0.1?t=", 0), 0u);
    // The game centre's callbacks drive the loading bar.
    parts.callbacks.beforeVeskShowListener();
    parts.callbacks.onVeskFinishNavigationListener();
    parts.callbacks.onGameShowListener();
    // Only the end of the list is compared: the three callbacks must leave a show followed
    // directly by a close.
    EXPECT_EQ(parts.calls.back(), "close loading bar");
    EXPECT_EQ(parts.calls.at(parts.calls.size() - 2), "show loading bar");
}

TEST_F(GameConfigManagerTest, AVariantWithoutTheGameCentreHidesTheButtonsAndStillStartsTheAds) {
    StartAndLoad(Variant(false));
    // With no game centre to report that its page has loaded, the manager closes the loading bar
    // itself.
    EXPECT_EQ(parts.calls,
              (std::vector<std::string>{"tracking", "close loading bar", "buttons hidden", "ads"}));
    // The label of the chosen variant is stored in the preferences.
    EXPECT_EQ(PlayerPrefs::GetString("userLabel"), "UserA");
}

TEST_F(GameConfigManagerTest, NoConfigurationClosesTheLoadingBarAndStartsNoAds) {
    server.Answer("not the document");
    GameConfigManager::SetConfigUrlOverride(server.Url("/cfg"));
    parts.Register(*GameConfigManager::Instance());
    // Runs a fixed span of game time, because the test is also about calls that must not come:
    // neither buttons nor ads may turn up in the list.
    StepSeconds(engine, 8);
    EXPECT_EQ(parts.calls, (std::vector<std::string>{"tracking", "close loading bar"}));
}

// ---- the application record ----

TEST(AppConfig, TheLanguageComesFromTheCultureAndAMissingEntryFallsBackToTheFirst) {
    const struct {
        const char* culture;
        const char* lang;
    } cases[] = {{"zh-CN", "cn"}, {"zh-TW", "cn"}, {"en-US", "en"}, {"fr-FR", "en"}};
    for (const auto& c : cases) {
        Culture::SetCurrent(c.culture);
        EXPECT_EQ(AppConfig::lang(), c.lang) << c.culture;
    }
    // The culture is global state; this keeps the last one of the loop from reaching later tests.
    Culture::SetCurrent("");
    EXPECT_EQ(Culture::NameFromLocale("zh_CN.UTF-8"), "zh-CN");

    AppConfig record;
    record.localizedConfigs.resize(2);
    record.localizedConfigs[0].lang = "cn";
    record.localizedConfigs[0].configURL = "first";
    record.localizedConfigs[1].lang = "en";
    record.localizedConfigs[1].configURL = "second";
    // The match is the second entry, so an answer that simply took the first one would be noticed.
    // "de" has no entry and gets the first, and a record with no entries yields an empty
    // configuration.
    EXPECT_EQ(record.GetLocalizedConfig("en").configURL, "second");
    EXPECT_EQ(record.GetLocalizedConfig("de").configURL, "first");
    EXPECT_EQ(AppConfig{}.GetLocalizedConfig("en").configURL, "");
}

TEST(AppConfig, TheShippedRecordHasAnEntryPerLanguage) {
    const AppConfig& record = AppConfig::Instance();
    EXPECT_FALSE(record.applicationID.empty());
    // Comparing the language of the returned entry exposes a missing one, since the fallback would
    // return an entry of another language.
    EXPECT_EQ(record.GetLocalizedConfig("cn").lang, "cn");
    EXPECT_EQ(record.GetLocalizedConfig("en").lang, "en");
    EXPECT_NE(record.GetLocalizedConfig("en").configURL.find("{0}"), std::string::npos);
}
