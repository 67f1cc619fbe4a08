// The ad paths of the whole game from outside: the built game against the local dev server's
// remote configuration, the autoplay bot failing a map on purpose and answering the fail screen's
// ad offer, the ad SDK stand-in showing (or not filling) a rewarded video.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProcessSupport.h"

using namespace apptest;

namespace {

// One configuration with the mediation network and without the web game centre.
constexpr const char* kRemoteDocument = R"({"configs": [{
  "adOn": true,
  "adConfigs": [{"adID": "mediation", "enableInterstitial": true, "enableReward": true,
                 "enableBanner": false, "appID": "dev-mediation-app", "rewardID": "dev-reward-unit-1",
                 "interstitialID": "dev-interstitial-unit-1", "bannerID": "",
                 "appKey": "dev-mediation-sdk-key", "testDevices": "", "extraInfo": "", "debug": false}],
  "userLabel": "UserA", "labelRatio": 100, "debugOn": false, "adLoadInterval": 30,
  "preloadAdBeforeShow": false, "preloadAdAfterClose": true, "preloadAdBeforeCheck": false,
  "enableVesk": false}]})";

// Reads one JSON value per line, skipping empty lines. A file that does not exist gives an empty
// list, because the first getline already fails; a malformed line throws and so fails the test.
std::vector<nlohmann::json> JsonLines(const fs::path& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

struct AdRunTest : ::testing::Test {
    TempDir tmp;
    fs::path data = tmp.path / "data";
    std::unique_ptr<Process> server;
    std::string configUrl;

    void SetUp() override {
        // The dev server serves this test's remote document.
        const fs::path res = tmp.path / "server";
        fs::create_directories(res / "Configs");
        fs::create_directories(res / "Remote");
        fs::copy_file(fs::path(PUSHRUN_SOURCE_DIR) / "resources/Configs/AppConfig.json",
                      res / "Configs/AppConfig.json");
        std::ofstream(res / "Remote/GameConfig.json") << kRemoteDocument;
        server = std::make_unique<Process>(
            kBin + "/pushrun-devserver",
            std::vector<std::string>{"--port", "0", "--resources", res.string(), "--log",
                                     (tmp.path / "devserver.log").string()},
            tmp.path / "server.txt");
        ASSERT_TRUE(server->WaitFor("listening on http://127.0.0.1:")) << server->Output();
        std::smatch port;
        const std::string said = server->Output();
        ASSERT_TRUE(std::regex_search(said, port, std::regex("127\\.0\\.0\\.1:([0-9]+)")));
        configUrl = "http://127.0.0.1:" + port[1].str() + "/config/pushrun/{0}/GameConfig.json?t={1}";
        // The saved game stands at level 6 with some gold (from level 5 on, a map that the bot
        // steers away from is always failed; the first maps' small targets are sometimes met anyway).
        fs::create_directories(data);
        std::ofstream(data / "save.json") << R"({"CurrentLevel": 6, "Gold": 40})";
    }
    void TearDown() override {
        if (server) server->Signal(SIGTERM);
    }

    // Runs the game with the bot failing level 6 and accepting ads; returns its output.
    std::string Play(std::vector<std::string> args, const std::map<std::string, std::string>& env) {
        // A strong bot on a seed whose level 6 it passes after the revive, so each run has the one
        // failure it asks for (level 6 fails an average player about one try in seven).
        for (std::string a : {"--verbose", "--seed", "2", "--autoplay", "--bot-skill", "1", "--autoplay-fail", "6",
                              "--autoplay-ads", "accept", "--data-dir"})
            args.push_back(a);
        args.push_back(data.string());
        for (const std::string& a : {std::string("--config-url"), configUrl, std::string("--status-file"),
                                     (tmp.path / "status.json").string()})
            args.push_back(a);
        Process game(kGame, args, tmp.path / "game.txt", env);
        EXPECT_EQ(game.Wait(), 0) << game.Output();
        return game.Output();
    }
    nlohmann::json Status() const { return nlohmann::json::parse(ReadFile(tmp.path / "status.json")); }
    std::vector<nlohmann::json> SdkCalls(const std::string& call) const {
        std::vector<nlohmann::json> out;
        for (const auto& line : JsonLines(data / "mediation-calls.jsonl"))
            if (line.value("call", "") == call) out.push_back(line);
        return out;
    }
};

TEST_F(AdRunTest, InAWindowTheRewardedReviveShowsTheOverlayWaitsOutItsCountdownAndPlayGoesOnWithTheGold) {
    const fs::path shots = tmp.path / "shots";
    const std::string out = Play({"--virtual-clock", "--frames", "1000", "--shots", shots.string(), "--draw-shots-only"},
                                 {{"SDL_VIDEODRIVER", "offscreen"}, {"PUSHRUN_AD_REWARDED_SECONDS", "3"}});
    EXPECT_EQ(Count(out, "autoplay: level 6 failed on purpose"), 1) << out;
    EXPECT_EQ(Count(out, "autoplay: ad offer taken (Revive)"), 1) << out;
    EXPECT_EQ(Count(out, "mediation: showing rewardedvideo"), 1) << out;

    // Closed by its close button once the three seconds had run, with the reward.
    const auto closes = SdkCalls("closeAd");
    ASSERT_EQ(closes.size(), 1u) << out;
    EXPECT_EQ(closes[0]["kind"], "rewardedvideo");
    EXPECT_TRUE(closes[0]["byUser"].get<bool>());
    EXPECT_GE(closes[0]["elapsed"].get<double>(), 3.0);

    const nlohmann::json bot = Status()["autoplay"];
    ASSERT_GE(bot["revives"].size(), 1u) << bot.dump();
    const nlohmann::json& revive = bot["revives"][0];
    EXPECT_EQ(revive["level"], 6);
    EXPECT_TRUE(revive["afterRewardedAd"].get<bool>()) << revive.dump();
    EXPECT_GE(revive["resumedSegment"].get<int>(), revive["failedSegment"].get<int>()) << revive.dump();
    EXPECT_EQ(revive["goldAtResume"], revive["goldAtFail"]) << revive.dump();
    EXPECT_EQ(bot["adsClosed"], 1);
    EXPECT_EQ(bot["noAdNotices"], 0);

    // The screenshots: the overlay as it counts down and with its close button.
    EXPECT_TRUE(fs::exists(shots)) << out;
    int overlayShots = 0;
    for (const auto& entry : fs::directory_iterator(shots)) {
        const std::string name = entry.path().filename().string();
        overlayShots += name.find("-Ad-RewardedVideo") != std::string::npos;
    }
    EXPECT_EQ(overlayShots, 2) << out;
}

TEST_F(AdRunTest, WithoutFillTheReviveOfferGetsTheNoAdNoticeAndThePlainReviveGoesOn) {
    const std::string out = Play({"--headless", "--frames", "1500"}, {{"PUSHRUN_AD_FILL_RATE", "0"}});
    EXPECT_EQ(Count(out, "autoplay: level 6 failed on purpose"), 1) << out;
    EXPECT_EQ(Count(out, "autoplay: ad offer taken (Revive)"), 1) << out;
    EXPECT_GE(Count(out, "autoplay: no ad to show"), 1) << out;
    EXPECT_EQ(Count(out, "mediation: showing"), 0) << out;
    EXPECT_NE(LastLine(out).find("pushrun stopped after 1500 frames"), std::string::npos) << out;

    const nlohmann::json bot = Status()["autoplay"];
    ASSERT_GE(bot["revives"].size(), 1u) << bot.dump();
    const nlohmann::json& revive = bot["revives"][0];
    EXPECT_FALSE(revive["afterRewardedAd"].get<bool>());
    EXPECT_EQ(revive["resumedSegment"], 0) << "the plain revive restarts the map: " << revive.dump();
    EXPECT_EQ(bot["adsClosed"], 0);
}

}  // namespace
