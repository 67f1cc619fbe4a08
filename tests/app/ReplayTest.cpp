// Recording a run and replaying it with the built game: the replay starts from what the
// recording started from (seed, screen, save file, settings) in a data folder of its own, ends
// where the recording ended, and stops with one line and exit code 1 when it leaves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProcessSupport.h"

using namespace apptest;

namespace {

const std::string kOffline = "http://127.0.0.1:9/offline/{0}?t={1}";

struct ReplayTest : ::testing::Test {
    TempDir tmp;
    // The player's own data folder: a replay must leave it alone.
    const fs::path home = tmp.path / "home";
    const fs::path recording = tmp.path / "run.json";

    std::map<std::string, std::string> Env() const { return {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}}; }
    fs::path DefaultData() const { return home / ".local/share/pushrun"; }

    // Runs the game with `args`; returns the exit code, the output in `out`.
    int Run(std::vector<std::string> args, std::string& out, const std::map<std::string, std::string>& env = {}) {
        args.push_back("--config-url");
        args.push_back(kOffline);
        auto all = Env();
        all.insert(env.begin(), env.end());
        Process run(kGame, args, tmp.path / "out.txt", all);
        const int code = run.Wait();
        out = run.Output();
        return code;
    }
    // The recording as JSON, changed by `change`, written to `path`.
    template <class F>
    fs::path Changed(const std::string& name, F change) {
        nlohmann::json j = nlohmann::json::parse(ReadFile(recording));
        change(j);
        const fs::path path = tmp.path / name;
        std::ofstream(path) << j.dump();
        return path;
    }
    static std::string FolderOf(const std::string& out) {
        std::smatch m;
        std::regex_search(out, m, std::regex("data folder (/[^ ]*pushrun-replay-[^ ]*)"));
        return m.size() > 1 ? m[1].str() : std::string();
    }
};

TEST_F(ReplayTest, ASecondRunIsReplayedFromItsOwnStartInAFreshFolderAndEndsWithTheRecording) {
    // The second run of the default data folder: it starts on level 2 with gold, settings stored.
    std::string out;
    ASSERT_EQ(Run({"--headless", "--autoplay", "--maps", "1", "--seed", "5"}, out), 0) << out;
    // Settings the player made (a label the remote configuration gave on an earlier day).
    std::ofstream(DefaultData() / "settings.json") << R"({"userLabel": "UserB"})";
    const std::string settingsAtStart = ReadFile(DefaultData() / "settings.json");
    const std::string saveAtStart = ReadFile(DefaultData() / "save.json");
    ASSERT_EQ(nlohmann::json::parse(saveAtStart)["CurrentLevel"], 2) << saveAtStart;
    ASSERT_EQ(Run({"--headless", "--autoplay", "--maps", "2", "--seed", "6", "--record", recording.string(),
                   "--status-file", (tmp.path / "recorded.json").string()},
                  out),
              0)
        << out;
    const nlohmann::json recorded = nlohmann::json::parse(ReadFile(recording));
    EXPECT_EQ(recorded["start"]["save"], saveAtStart);
    EXPECT_EQ(recorded["start"]["settings"], settingsAtStart);
    EXPECT_EQ(recorded["game"], PUSHRUN_VERSION_TEXT);
    EXPECT_EQ(recorded["options"]["screen"], nlohmann::json::array({720, 1280}));
    ASSERT_EQ(recorded["maps"].size(), 2u);
    const std::string saveAfter = ReadFile(DefaultData() / "save.json");

    // Replayed twice: each time from level 2 again, to the same end, the player's folder untouched.
    for (int i = 0; i < 2; ++i) {
        const fs::path status = tmp.path / ("replayed" + std::to_string(i) + ".json");
        ASSERT_EQ(Run({"--headless", "--replay", recording.string(), "--status-file", status.string()}, out), 0)
            << out;
        EXPECT_NE(out.find("from its start: seed 6, screen 720x1280, level 2 (its save file)"), std::string::npos)
            << out;
        EXPECT_NE(out.find("in a fresh data folder"), std::string::npos) << out;
        EXPECT_NE(out.find("replay: the run followed the recording to its end (2 maps"), std::string::npos) << out;
        EXPECT_EQ(ReadFile(status), ReadFile(tmp.path / "recorded.json"));
        const std::string folder = FolderOf(out);
        ASSERT_FALSE(folder.empty()) << out;
        EXPECT_FALSE(fs::exists(folder)) << "the replay's own folder is left behind";
        EXPECT_EQ(ReadFile(DefaultData() / "save.json"), saveAfter);
    }

    // An empty folder given with --data-dir is used instead and kept; one with another save is refused.
    const fs::path given = tmp.path / "given";
    ASSERT_EQ(Run({"--headless", "--replay", recording.string(), "--data-dir", given.string()}, out), 0) << out;
    EXPECT_EQ(ReadFile(given / "save.json"), saveAfter);
    EXPECT_EQ(Run({"--headless", "--replay", recording.string(), "--data-dir", given.string()}, out), 2) << out;
    EXPECT_NE(out.find("holds a save.json the recording did not start from"), std::string::npos) << out;
}

TEST_F(ReplayTest, AReplayThatLeavesTheRecordingStopsWithOneLineAndExitCode1) {
    std::string out;
    ASSERT_EQ(Run({"--headless", "--autoplay", "--maps", "2", "--seed", "3", "--record", recording.string()}, out), 0)
        << out;
    struct Case {
        std::string name;
        std::function<void(nlohmann::json&)> change;
        std::string says;
    };
    const std::vector<Case> cases = {
        // The pointer held still at the left edge for 20 seconds: the board misses what the bot took.
        {"steered",
         [](nlohmann::json& j) {
             for (std::size_t i = 300; i < 1500; ++i) j["frames"][i] = {1, 0.0, 0.0};
         },
         "map 1 ended at frame"},
        // The recorded state at the end of map 2 differs from what the same input gives.
        {"check", [](nlohmann::json& j) { j["maps"][1]["check"] = "00000000"; }, "map 2 ended at frame"},
        // A map the replay never reaches.
        {"extra",
         [](nlohmann::json& j) {
             j["maps"].push_back({{"frame", 999999}, {"level", 9}, {"gold", 1}, {"check", "00000000"}});
         },
         "the recording has 3"},
        // Another start: the save file it began with is not the one the input was made for.
        {"start", [](nlohmann::json& j) { j["start"]["save"] = R"({"CurrentLevel": 7, "Gold": 500})"; }, "map 1"},
    };
    for (const Case& c : cases) {
        const fs::path changed = Changed(c.name + ".json", c.change);
        EXPECT_EQ(Run({"--headless", "--replay", changed.string()}, out), 1) << c.name << "\n" << out;
        EXPECT_EQ(Count(out, "[error]"), 1) << c.name << "\n" << out;
        EXPECT_EQ(Count(out, "replay: the run left the recording: "), 1) << c.name << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.name << "\n" << out;
        // It stopped: no endless run on a screen the recording never saw.
        EXPECT_NE(out.find("pushrun stopped after"), std::string::npos) << out;
        const std::string folder = FolderOf(out);
        EXPECT_TRUE(!folder.empty() && fs::exists(fs::path(folder) / "pushrun.log")) << "kept for a look: " << out;
        fs::remove_all(folder);
    }
}

TEST_F(ReplayTest, AReplayEndsWhereTheRecordedFramesEndAndAWindowedRecordingKeepsItsScreen) {
    std::string out;
    // A window on the virtual clock (1280x720): the replay plays it headless on that screen.
    ASSERT_EQ(Run({"--virtual-clock", "--autoplay", "--frames", "240", "--seed", "4", "--data-dir",
                   (tmp.path / "windowed").string(), "--record", recording.string(), "--status-file",
                   (tmp.path / "recorded.json").string()},
                  out, {{"SDL_VIDEODRIVER", "offscreen"}}),
              0)
        << out;
    const nlohmann::json recorded = nlohmann::json::parse(ReadFile(recording));
    ASSERT_EQ(recorded["options"]["screen"], nlohmann::json::array({1280, 720})) << out;
    EXPECT_EQ(recorded["options"]["ended"], "frames");
    const fs::path status = tmp.path / "replayed.json";
    ASSERT_EQ(Run({"--headless", "--replay", recording.string(), "--status-file", status.string()}, out), 0) << out;
    EXPECT_NE(out.find("screen 1280x720"), std::string::npos) << out;
    EXPECT_NE(out.find("pushrun stopped after 240 frames"), std::string::npos) << out;
    nlohmann::json a = nlohmann::json::parse(ReadFile(tmp.path / "recorded.json"));
    nlohmann::json b = nlohmann::json::parse(ReadFile(status));
    EXPECT_EQ(a, b);
}

TEST_F(ReplayTest, FilesThatAreNoRecordingAreRefusedWithExitCode2) {
    std::string out;
    // The fresh folders go to TMPDIR: a refused replay must leave none there.
    const fs::path temp = tmp.path / "temp";
    fs::create_directories(temp);
    const std::map<std::string, std::string> env = {{"TMPDIR", temp.string()}};
    const struct {
        std::string text, says;
    } cases[] = {
        {"", "not an input recording"},
        {R"({"version": 2, "frames": "none"})", "not an input recording"},
        {R"({"version": 3, "frames": []})", "not an input recording"},
        {R"({"version": 2, "frames": [[1]]})", "bad recording data"},
        {R"({"version": 2, "frames": [], "maps": [{"frame": 1}]})", "bad recording data"},
        {R"({"version": 2, "frames": [], "options": {"screen": [-5, 10]}})", "screen width is out of range"},
        {R"({"version": "2", "frames": []})", "not an input recording"},
        {R"({"version": 2, "frames": [], "options": {"maps": 1e30}})", "maps is out of range"},
    };
    for (const auto& c : cases) {
        std::ofstream(recording) << c.text;
        EXPECT_EQ(Run({"--headless", "--replay", recording.string()}, out, env), 2) << c.text << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
    EXPECT_EQ(Run({"--headless", "--replay", (tmp.path / "missing.json").string()}, out, env), 2);
    EXPECT_NE(out.find("cannot read the file"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_empty(temp)) << "a refused replay left its fresh folder behind";
}

}  // namespace
