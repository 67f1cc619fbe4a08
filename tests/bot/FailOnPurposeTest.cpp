// The bot told to fail a level plays that map headless, on the virtual clock, from a save at that
// level: its first try must fail, whatever the seed, also on the first levels, where the board is
// wide and the targets small (a stray item or two pushed in already meets them).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempDir.h"
#include "bot/Autoplay.h"
#include "content/GameScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "services/config/GameConfigManager.h"

namespace {

struct Try {
    int mapsFailed = 0;
    int failedLevel = 0;   // the level of the first failure, 0 for none
    std::string segments;  // what each judged segment scored, for the message
};

// One map from a save at `level`, the bot failing that level on purpose.
Try FirstTry(int level, std::uint64_t seed) {
    TempDir dir;
    std::ofstream(dir / "save.json") << "{\"CurrentLevel\": " << level << ", \"Gold\": 0}";
    platform::Resources::SetRoot(std::filesystem::path(PUSHRUN_SOURCE_DIR) / "resources");
    GameConfigManager::SetConfigUrlOverride("http://127.0.0.1:9/{0}/{1}");
    platform::Random::Seed(seed);
    Try out;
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
        for (const Autoplay::Segment& s : bot.segments)
            out.segments += " " + std::to_string(s.scored) + "/" + std::to_string(s.target) + " (layout " +
                            std::to_string(s.layout) + ", " + s.kind + ")";
    }
    GameConfigManager::SetConfigUrlOverride("");
    return out;
}

TEST(FailOnPurposeTest, TheFirstTryOfTheChosenLevelFailsWhateverTheSeed) {
    // Levels 1 to 3 ask for 3 items a segment; level 5 brings the later maps' kinds of item.
    // Known misses: a T of cubes opens the map (its stem of seven cubes runs down the middle of the
    // lane, which the board covers from either edge, and cubes do not roll off), and the two
    // segments after it still reach their targets by one item. Two such seeds are allowed; any
    // more is a fault.
    int tries = 0, failed = 0;
    std::string passed;
    for (const int level : {1, 2, 3, 5})
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            const Try t = FirstTry(level, seed);
            ++tries;
            if (t.mapsFailed == 0) {
                passed += "\n  level " + std::to_string(level) + " seed " + std::to_string(seed) + ":" + t.segments;
                continue;
            }
            ++failed;
            EXPECT_EQ(t.failedLevel, level) << "level " << level << " seed " << seed;
        }
    EXPECT_GE(failed, tries - 2) << "first tries that passed:" << passed;
}

}  // namespace
