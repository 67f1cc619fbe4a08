// End-to-end runs: the game's executable, headless, with the autoplay bot; each test runs it in a
// fresh data folder and reads the status file and the save file it leaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "spawn/SpawnLayouts.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(PUSHRUN_BINARY_DIR) + "/bin/pushrun";
const std::string kDevServer = std::string(PUSHRUN_BINARY_DIR) + "/bin/pushrun-devserver";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The dev server as a child process on a free port of 127.0.0.1; stopped when this goes.
class DevServer {
public:
    // Serves the game's own remote document, with the web game centre switched off in every
    // variant: its hand-over keeps the loading bar up until the centre's page has loaded, which
    // this test does not bring.
    explicit DevServer(const fs::path& dir) {
        const fs::path from = fs::path(PUSHRUN_BINARY_DIR) / "bin" / "resources";
        fs::create_directories(dir / "serve" / "Configs");
        fs::create_directories(dir / "serve" / "Remote");
        fs::copy_file(from / "Configs" / "AppConfig.json", dir / "serve" / "Configs" / "AppConfig.json");
        nlohmann::json remote =
            nlohmann::json::parse(ReadText(from / "Remote" / "GameConfig.json"), nullptr, false);
        if (remote.contains("configs"))
            for (auto& c : remote["configs"]) c["enableVesk"] = false;
        std::ofstream(dir / "serve" / "Remote" / "GameConfig.json") << remote.dump(2);
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            const std::string resources = (dir / "serve").string();
            const std::string log = (dir / "devserver.log").string();
            execl(kDevServer.c_str(), kDevServer.c_str(), "--port", "0", "--resources", resources.c_str(),
                  "--log", log.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // "pushrun-devserver listening on http://127.0.0.1:PORT"
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const auto colon = line.rfind(':');
        if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~DevServer() { Stop(); }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

class EndToEnd : public ::testing::Test {
protected:
    // A passed test leaves nothing behind; a failed one keeps its runs (logs, status, save file and
    // input recording, to replay it).
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(Root());
    }
    // Per process: two build trees may run these tests at the same time.
    static fs::path Root() { return fs::temp_directory_path() / ("pushrun_e2e_" + std::to_string(getpid())); }
    fs::path Folder(const std::string& name) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::path dir = Root() / (std::string(info->name()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }
    // Runs the game in `dir` (its data folder, status file, log and input recording, so that a
    // failing run can be replayed); returns the exit code.
    // Without a --config-url of its own a run asks an address where nothing listens: a dev server
    // that another test or a developer runs on the default port must not change the game.
    int Run(const fs::path& dir, const std::string& options, bool bot = true) {
        const std::string offline = options.find("--config-url") == std::string::npos
                                        ? " --config-url 'http://127.0.0.1:9/offline/{0}?t={1}'"
                                        : "";
        // --verbose: the checks read the game's lines from its output.
        const std::string cmd = kGame + " --headless --verbose" + (bot ? " --autoplay" : "") + " --data-dir " +
                                dir.string() + " --status-file " + (dir / "status.json").string() +
                                " --record " + (dir / "input.json").string() + offline + " " + options +
                                " > " + (dir / "run.log").string() + " 2>&1";
        return std::system(cmd.c_str());
    }
    static void WriteSave(const fs::path& dir, int level, int gold) {
        std::ofstream(dir / "save.json") << nlohmann::json{{"CurrentLevel", level}, {"Gold", gold}}.dump();
    }
    static int Scored(const nlohmann::json& segments, std::size_t from = 0) {
        int n = 0;
        for (std::size_t i = from; i < segments.size(); ++i) n += segments[i]["scored"].get<int>();
        return n;
    }
    static nlohmann::json Json(const fs::path& path) {
        return nlohmann::json::parse(ReadText(path), nullptr, false);
    }
};

TEST_F(EndToEnd, TheRunRepeatsBitForBitWithTheSameSeed) {
    const fs::path a = Folder("a"), b = Folder("b");
    ASSERT_EQ(Run(a, "--maps 3 --seed 7"), 0) << ReadText(a / "run.log");
    ASSERT_EQ(Run(b, "--maps 3 --seed 7"), 0) << ReadText(b / "run.log");
    const std::string status = ReadText(a / "status.json");
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status, ReadText(b / "status.json"));
    EXPECT_EQ(ReadText(a / "save.json"), ReadText(b / "save.json"));
    EXPECT_EQ(fs::exists(a / "save.json"), fs::exists(b / "save.json"));
}

TEST_F(EndToEnd, AReplayEndsInTheSameStateAsTheRecordedRun) {
    const fs::path a = Folder("recorded"), b = Folder("replayed");
    ASSERT_EQ(Run(a, "--maps 2 --seed 3"), 0) << ReadText(a / "run.log");
    ASSERT_EQ(Run(b, "--replay " + (a / "input.json").string(), false), 0) << ReadText(b / "run.log");
    const std::string status = ReadText(a / "status.json");
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status, ReadText(b / "status.json"));
    EXPECT_EQ(ReadText(a / "save.json"), ReadText(b / "save.json"));
    // The replay's own recording is the same input again.
    EXPECT_EQ(ReadText(a / "input.json"), ReadText(b / "input.json"));
}

TEST_F(EndToEnd, AReplayRefusesAFileThatIsNoRecording) {
    const fs::path dir = Folder("bad");
    std::ofstream(dir / "bad.json") << R"({"frames": "none"})";
    EXPECT_NE(Run(dir, "--replay " + (dir / "bad.json").string(), false), 0);
    EXPECT_NE(ReadText(dir / "run.log").find("not an input recording"), std::string::npos);
}

TEST_F(EndToEnd, TheBotPassesTheFirstTwelveMapsAndTheSaveFileHoldsTheLevelAndTheGold) {
    const fs::path dir = Folder("run");
    // A strong bot: from level 5 the maps are tuned to fail an average player now and then (about
    // one try in seven by level 10), so twelve in a row at the default skill is a matter of luck.
    ASSERT_EQ(Run(dir, "--maps 12 --seed 1 --bot-skill 1"), 0) << ReadText(dir / "run.log");
    const std::string log = ReadText(dir / "run.log");
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    const nlohmann::json status = Json(dir / "status.json");
    ASSERT_TRUE(status.is_object()) << ReadText(dir / "status.json");
    const nlohmann::json& bot = status["autoplay"];
    EXPECT_EQ(bot["mapsCompleted"].get<int>(), 12) << status.dump();
    EXPECT_EQ(bot["mapsFailed"].get<int>(), 0) << status.dump();
    EXPECT_EQ(status["currentLevel"].get<int>(), 13);
    // Every layout type of the registry was built and played on the way.
    std::set<int> layouts, types;
    for (const auto& s : bot["segments"]) layouts.insert(s["layout"].get<int>());
    for (const SpawnLayout& layout : SpawnLayouts::All()) types.insert(layout.type);
    EXPECT_EQ(layouts, types) << status.dump();
    // Every item scored is a piece of gold; the shop may have taken some of it for a skin.
    const int scored = Scored(bot["segments"]);
    EXPECT_GT(scored, 0);
    EXPECT_LE(status["gold"].get<int>(), scored);
    const nlohmann::json save = Json(dir / "save.json");
    ASSERT_TRUE(save.is_object()) << ReadText(dir / "save.json");
    EXPECT_EQ(save["CurrentLevel"].get<int>(), 13);
    EXPECT_EQ(save["Gold"].get<int>(), status["gold"].get<int>());
}

TEST_F(EndToEnd, AReviveAfterARewardedAdResumesBehindTheFailedSegmentAndKeepsTheGold) {
    // The ads start with the remote configuration: the dev server brings it.
    const fs::path dir = Folder("adrevive");
    DevServer server(dir);
    ASSERT_GT(server.port(), 0);
    const std::string url = "--config-url \"http://127.0.0.1:" + std::to_string(server.port()) +
                            "/config/pushrun/{0}/GameConfig.json?t={1}\"";
    ASSERT_EQ(Run(dir, "--maps 3 --seed 1 --autoplay-fail 2 --autoplay-ads accept " + url), 0)
        << ReadText(dir / "run.log");
    const nlohmann::json status = Json(dir / "status.json");
    const nlohmann::json& revives = status["autoplay"]["revives"];
    ASSERT_GE(revives.size(), 1u) << status.dump();
    const nlohmann::json& r = revives[0];
    EXPECT_EQ(r["level"].get<int>(), 2);
    EXPECT_TRUE(r["afterRewardedAd"].get<bool>()) << status.dump();
    const int failed = r["failedSegment"].get<int>();
    EXPECT_EQ(r["resumedSegment"].get<int>(), failed == 0 ? 1 : 2);
    EXPECT_EQ(r["goldAtResume"].get<int>(), r["goldAtFail"].get<int>()) << "the gold earned before is kept";
    EXPECT_GE(status["autoplay"]["adsClosed"].get<int>(), 1);
}

TEST_F(EndToEnd, TheBotFailingALevelOnPurposeFailsItsFirstTryAndThenPlaysItOn) {
    // The bot steers away from the items on the map of the level it is told to fail; the restart
    // after the failure is played as usual.
    for (const int level : {6, 30})
        for (const int seed : {1, 2}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            const fs::path dir = Folder("fail" + std::to_string(level) + "_" + std::to_string(seed));
            WriteSave(dir, level, 0);
            ASSERT_EQ(Run(dir, "--maps 2 --seed " + std::to_string(seed) + " --autoplay-fail " + std::to_string(level)),
                      0)
                << ReadText(dir / "run.log");
            const nlohmann::json bot = Json(dir / "status.json")["autoplay"];
            ASSERT_GE(bot["mapsFailed"].get<int>(), 1) << bot.dump();
            // The first try ends on its first failed segment; the next try starts at segment 0 again.
            const nlohmann::json& segments = bot["segments"];
            std::size_t firstFail = 0;
            while (firstFail < segments.size() && segments[firstFail]["passed"].get<bool>()) ++firstFail;
            ASSERT_LT(firstFail, segments.size()) << bot.dump();
            EXPECT_EQ(segments[firstFail]["level"].get<int>(), level);
            const nlohmann::json& revives = bot["revives"];
            ASSERT_GE(revives.size(), 1u) << bot.dump();
            EXPECT_EQ(revives[0]["level"].get<int>(), level);
            EXPECT_EQ(revives[0]["failedSegment"].get<int>(), segments[firstFail]["segment"].get<int>());
        }
}

TEST_F(EndToEnd, TheRewardMapAtLevelFourHasNoTargetAndPaysEveryItem) {
    const fs::path dir = Folder("reward");
    WriteSave(dir, 4, 0);
    ASSERT_EQ(Run(dir, "--maps 1 --seed 1"), 0) << ReadText(dir / "run.log");
    const nlohmann::json status = Json(dir / "status.json");
    const nlohmann::json& segments = status["autoplay"]["segments"];
    ASSERT_EQ(segments.size(), 1u) << status.dump();
    EXPECT_EQ(segments[0]["target"].get<int>(), 0);
    EXPECT_TRUE(segments[0]["passed"].get<bool>());
    EXPECT_GT(segments[0]["offered"].get<int>(), 50);
    const nlohmann::json save = Json(dir / "save.json");
    EXPECT_EQ(save["CurrentLevel"].get<int>(), 5);
    EXPECT_EQ(save["Gold"].get<int>(), Scored(segments));
}

TEST_F(EndToEnd, ARestartAfterAFailureTakesBackTheGoldOfTheFailedMap) {
    // A newcomer at level 61 fails a map; the restart takes back what that attempt earned.
    // The gold at the end is the start's plus every attempt that was not restarted.
    const fs::path dir = Folder("restart");
    WriteSave(dir, 61, 40);
    // The bot fails level 61's first try on purpose and, declining the ad, restarts it.
    ASSERT_EQ(Run(dir, "--maps 3 --seed 1 --bot-skill 0 --autoplay-fail 61"), 0) << ReadText(dir / "run.log");
    const nlohmann::json status = Json(dir / "status.json");
    const nlohmann::json& segments = status["autoplay"]["segments"];
    int kept = 0, attempt = 0, restarts = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        attempt += segments[i]["scored"].get<int>();
        const bool last = i + 1 == segments.size();
        if (!segments[i]["passed"].get<bool>() && !last) {
            attempt = 0;  // restarted
            ++restarts;
        } else if (last || segments[i + 1]["segment"].get<int>() == 0) {
            kept += attempt;
            attempt = 0;
        }
    }
    ASSERT_GE(restarts, 1) << status.dump();
    EXPECT_EQ(status["gold"].get<int>(), 40 + kept);
}

TEST_F(EndToEnd, TheBotBuysTheCheapestSkinItCanAffordBetweenMaps) {
    const fs::path dir = Folder("shop");
    WriteSave(dir, 2, 450);
    ASSERT_EQ(Run(dir, "--maps 2 --seed 1"), 0) << ReadText(dir / "run.log");
    const nlohmann::json status = Json(dir / "status.json");
    EXPECT_EQ(status["autoplay"]["skinsBought"].get<int>(), 1) << status.dump();
    EXPECT_NE(ReadText(dir / "run.log").find("autoplay: buys skin 1 for 300 gold"), std::string::npos);
}

TEST_F(EndToEnd, TheRemoteConfigurationComesFromTheDevServerAndTheGameRunsOnWithoutIt) {
    const fs::path dir = Folder("online"), offline = Folder("offline");
    DevServer server(dir);
    ASSERT_GT(server.port(), 0);
    const std::string url = "--config-url \"http://127.0.0.1:" + std::to_string(server.port()) +
                            "/config/pushrun/{0}/GameConfig.json?t={1}\"";
    ASSERT_EQ(Run(dir, "--maps 1 --seed 1 " + url), 0) << ReadText(dir / "run.log");
    EXPECT_EQ(Json(dir / "status.json")["configState"], "loaded") << ReadText(dir / "run.log");
    EXPECT_NE(ReadText(dir / "devserver.log").find("GameConfig.json"), std::string::npos);

    // The server gone: the game plays on with the initial values, still asking now and then.
    server.Stop();
    ASSERT_EQ(Run(offline, "--maps 1 --seed 1 " + url), 0) << ReadText(offline / "run.log");
    const nlohmann::json status = Json(offline / "status.json");
    EXPECT_EQ(status["configState"], "waiting");
    EXPECT_EQ(status["autoplay"]["mapsCompleted"].get<int>() + status["autoplay"]["mapsFailed"].get<int>(),
              1);
}

TEST_F(EndToEnd, ABetterBotScoresMoreItems) {
    // Skill changes how the bot plays: over the same seeds the strong bot pushes in more items.
    int scored[2] = {0, 0};
    const char* skills[2] = {"0", "1"};
    for (int k = 0; k < 2; ++k)
        for (int seed = 1; seed <= 3; ++seed) {
            const fs::path dir = Folder(std::string("skill") + skills[k] + "_" + std::to_string(seed));
            std::ofstream(dir / "save.json") << R"({"CurrentLevel": 3, "Gold": 0})";
            ASSERT_EQ(Run(dir, "--maps 1 --seed " + std::to_string(seed) + " --bot-skill " + skills[k]), 0);
            const nlohmann::json status = Json(dir / "status.json");
            for (const auto& s : status["autoplay"]["segments"]) scored[k] += s["scored"].get<int>();
        }
    EXPECT_GT(scored[1], scored[0]);
}

TEST_F(EndToEnd, TheBalanceReportWritesItsTableAndChart) {
    const fs::path dir = Folder("report");
    const std::string cmd = kGame + " balance --levels 1-2 --seeds 2 --skill 0.5 --jobs 4 --out " +
                            dir.string() + " > " + (dir / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadText(dir / "out.txt");
    std::istringstream csv(ReadText(dir / "balance.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "level,segment,layout_type,target,items_offered,items_scored,pass_rate,runs,ci_low,ci_high");
    int rows = 0, mapRows = 0;
    while (std::getline(csv, line)) {
        ++rows;
        if (line.find(",map,") != std::string::npos) ++mapRows;
    }
    EXPECT_EQ(mapRows, 2);
    EXPECT_GE(rows, 4);
    const std::string png = ReadText(dir / "balance.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(ReadText(dir / "balance-kinds.png").substr(1, 3), "PNG");
    EXPECT_NE(ReadText(dir / "out.txt").find("balance: levels 1-2, 2 seeds"), std::string::npos);
    // Every run's segments with the run's own seed, layout file and item kind; none broken.
    std::istringstream runs(ReadText(dir / "runs.csv"));
    std::getline(runs, line);
    EXPECT_EQ(line.rfind("level,seed_index,run_seed,map_passed,broken,segment,layout_type,layout_file,item_kind", 0), 0u);
    std::set<std::string> seeds;
    while (std::getline(runs, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string c; std::getline(cells, c, ',');) f.push_back(c);
        ASSERT_GE(f.size(), 9u) << line;
        EXPECT_EQ(f[4], "") << "broken: " << line;
        EXPECT_FALSE(f[8].empty()) << "no item kind: " << line;
        if (f[6] == "3") {
            EXPECT_FALSE(f[7].empty()) << "a shaped layout names its file: " << line;
        }
        seeds.insert(f[2]);
    }
    EXPECT_EQ(seeds.size(), 4u) << "each (level, run) has its own seed";
}

}  // namespace
