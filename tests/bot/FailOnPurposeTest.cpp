// The bot told to fail a level plays that map headless, on the virtual clock, from a save at that
// level: its first try must fail, whatever the seed, also on the first levels, where the board is
// wide and the targets small (a stray item or two pushed in already meets them). The few seeds
// whose map opens with a layout no steering can miss are named below.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "CaseName.h"
#include "TempDir.h"
#include "bot/Autoplay.h"
#include "content/GameScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "services/config/GameConfigManager.h"

namespace {

struct Try {
    int mapsFailed = 0;
    int failedLevel = 0;    // the level of the first failure, 0 for none
    std::string firstFile;  // the point file the map's first segment laid out
    std::string segments;   // what each judged segment scored, for the message
    int passWarnings = 0;   // lines saying the map to fail passed anyway
};

// One map from a save at `level`, the bot failing that level on purpose.
Try FirstTry(int level, std::uint64_t seed) {
    TempDir dir;
    std::ofstream(dir / "save.json") << "{\"CurrentLevel\": " << level << ", \"Gold\": 0}";
    platform::Resources::SetRoot(std::filesystem::path(PUSHRUN_SOURCE_DIR) / "resources");
    GameConfigManager::SetConfigUrlOverride("http://127.0.0.1:9/{0}/{1}");
    platform::Random::Seed(seed);
    Try out;
    platform::LogCapture log;
    {
        platform::EngineOptions options;
        options.headless = true;
        options.dataDir = dir.path();
        platform::Engine engine(options);
        BuildGameScene();
        Autoplay& bot = Autoplay::Start(1);
        bot.SetSkill(0.5f, seed);
        bot.failLevel = level;
        engine.Run(6000);
        out.mapsFailed = bot.mapsFailed;
        if (!bot.revives.empty()) out.failedLevel = bot.revives.front().level;
        if (!bot.segments.empty()) {
            out.firstFile = bot.segments.front().file;
        }
        for (const Autoplay::Segment& s : bot.segments)
            out.segments += " " + std::to_string(s.scored) + "/" + std::to_string(s.target) + " (layout " +
                            std::to_string(s.layout) + ", " + s.kind + (s.file.empty() ? "" : ", " + s.file) +
                            ")";
    }
    out.passWarnings =
        log.Count(platform::LogLevel::Warning, "autoplay: level " + std::to_string(level) + " passed");
    GameConfigManager::SetConfigUrlOverride("");
    return out;
}

// A level and how many seeds to play it at. Levels 1 to 3 ask for 3 items a segment and lay out
// small shapes the wide board cannot all miss; level 5 brings the later maps' kinds of item, 6 and
// 7 larger targets, 50 and 150 the medium shapes, break layouts and both emitters.
struct LevelSeeds {
    const char* rule;
    int level;
    int seeds;
    friend void PrintTo(const LevelSeeds& c, std::ostream* os) { *os << c.rule << ", seeds 1-" << c.seeds; }
};

class FailOnPurposeTest : public ::testing::TestWithParam<LevelSeeds> {};

TEST_P(FailOnPurposeTest, TheFirstTryOfTheChosenLevelFailsWhateverTheSeed) {
    // The maps that still pass: each opens with the T of cubes whose stem of six and the middle of
    // its bar lie on the lane's centre line, which the board covers from either edge. Pushed
    // there as a column, the seven cubes all go in (7 of 3), and both later segments of these
    // maps reached their targets too. Any other first try that passes is a fault.
    const std::set<std::pair<int, std::uint64_t>> knownUnfailable = {{2, 12}, {2, 20}, {3, 8}};
    const LevelSeeds& row = GetParam();
    for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(row.seeds); ++seed) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " seed " + std::to_string(seed));
        const Try t = FirstTry(row.level, seed);
        if (t.mapsFailed > 0) {
            EXPECT_EQ(t.failedLevel, row.level);
            EXPECT_EQ(t.passWarnings, 0);
            continue;
        }
        EXPECT_EQ(t.passWarnings, 1) << "a first try that passes says so";
        EXPECT_TRUE(knownUnfailable.count({row.level, seed})) << "the first try passed:" << t.segments;
        EXPECT_EQ(t.firstFile, "Points/Graph/letter_T_s") << t.segments;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FailOnPurposeTest,
                         ::testing::Values(LevelSeeds{"level 1", 1, 24}, LevelSeeds{"level 2", 2, 24},
                                           LevelSeeds{"level 3", 3, 24}, LevelSeeds{"level 5", 5, 24},
                                           LevelSeeds{"level 6", 6, 6}, LevelSeeds{"level 7", 7, 6},
                                           LevelSeeds{"level 50", 50, 6}, LevelSeeds{"level 150", 150, 6}),
                         CaseName<LevelSeeds>);

}  // namespace
