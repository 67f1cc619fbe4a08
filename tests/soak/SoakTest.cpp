// The soak driver's checks on small fixtures (a driver that cannot see a fault proves nothing),
// then a short run of each soak against the built game: a few maps with the bot, a few maps with
// the ad stand-in and the dev server failing, and twenty kills at random moments.
#include <gtest/gtest.h>

#include <fstream>

#include "Soak.h"
#include "TempDir.h"

using namespace soak;

namespace {

const fs::path kBin = fs::path(PUSHRUN_BINARY_DIR) / "bin";

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

TEST(SoakCheckTest, DamagedDataFilesAreSeen) {
    TempDir dir;
    const fs::path d = dir.path();
    EXPECT_FALSE(CheckSave(d).present);
    EXPECT_TRUE(CheckSave(d).ok);
    EXPECT_EQ(CheckSave(d).unlocked, 2);  // the first-run skin and power-up

    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"CurrentLevel":7,"Gold":3,"Skin":[true,true],"Item":[true,false]})", true},
        {R"({"CurrentLevel":7,"Gold":3,"Sk)", false},  // cut short by a kill
        {"", false},
        {R"([1,2])", false},
        {R"({"Gold":3})", false},  // no level
        {R"({"CurrentLevel":"7"})", false},
    };
    for (const Case& c : cases) {
        Write(d / "save.json", c.text);
        const SaveCheck s = CheckSave(d);
        EXPECT_TRUE(s.present);
        EXPECT_EQ(s.ok, c.ok) << c.text << ": " << s.problem;
        if (c.ok) {
            EXPECT_EQ(s.level, 7);
            EXPECT_EQ(s.unlocked, 3);
        }
    }
    EXPECT_EQ(CheckSettings(d), "");
    Write(d / "settings.json", R"({"userLabel":"UserA"})");
    EXPECT_EQ(CheckSettings(d), "");
    Write(d / "settings.json", R"({"userLabel":"Us)");
    EXPECT_NE(CheckSettings(d), "");
    Write(d / "save.json.tmp-AbC123", "{");
    EXPECT_EQ(StaleTemporaries(d), 1);
}

TEST(SoakCheckTest, RewardLedgerAndErrorLines) {
    TempDir dir;
    const fs::path record = dir / "mediation-calls.jsonl";
    Write(record,
          "{\"event\":\"onRewardedVideoAdRewardedEvent\",\"frame\":5}\n"
          "{\"call\":\"showRewardedVideo\",\"frame\":9}\n"
          "{\"event\":\"onRewardedVideoAdRewardedEvent\",\"frame\":20}\n");
    EXPECT_EQ(RewardedEvents(record, 0), 2);
    EXPECT_EQ(RewardedEvents(record, fs::file_size(record) - 1), 0);  // only what a run appended

    SaveCheck before, after;
    before.unlocked = 2;
    after.unlocked = 4;  // one bought, one won
    const nlohmann::json status = nlohmann::json::parse(R"({"autoplay": {"skinsBought": 1, "revives": [
        {"level": 3, "resumedSegment": 2, "goldAtFail": 10, "goldAtResume": 10},
        {"level": 3, "resumedSegment": 0, "goldAtFail": 12, "goldAtResume": 4},
        {"level": 4, "resumedSegment": 1, "goldAtFail": 9, "goldAtResume": 2},
        {"level": 4, "resumedSegment": -1, "goldAtFail": 9, "goldAtResume": 0}]}})");
    std::vector<std::string> problems;
    EXPECT_EQ(RewardsPaid(status, before, after, 5, problems), 3);
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);  // the level-4 revive lost more than was spent
    EXPECT_NE(problems[0].find("level 4"), std::string::npos);
    EXPECT_EQ(
        GoldSpent("[x] [info] autoplay: buys skin 1 for 300 gold\n[x] [info] autoplay: buys skin 4 for 50 "
                  "gold\n"),
        350);

    const auto errors = UnexpectedErrors(
        "[01:00:00.000] [info] fine\n"
        "[01:00:00.000] [error] no uid found!\n"
        "[01:00:00.000] [error] save file x is damaged\n"
        "x.cpp:3:1: runtime error: signed integer overflow\n"
        "==1==ERROR: LeakSanitizer: detected memory leaks\n");
    EXPECT_EQ(errors.size(), 3u) << Joined(errors);
    EXPECT_EQ(UnexpectedErrors("[x] [error] save file x is damaged\n", {"save file"}).size(), 0u);
}

std::string Problems(const SoakReport& r) {
    return Joined(r.problems);
}

TEST(SoakRunTest, BotPlaysMapsCleanly) {
    TempDir work;
    const SoakReport r = SoakMaps(kBin, work.path(), 3, 3, 11, nullptr);
    EXPECT_TRUE(r.problems.empty()) << Problems(r);
    EXPECT_EQ(r.maps, 3);
}

TEST(SoakRunTest, FailingAdsAndServerNeverFreezeTheGame) {
    TempDir work;
    const SoakReport r = SoakFaults(kBin, work.path(), 4, 2, 5, nullptr);
    EXPECT_TRUE(r.problems.empty()) << Problems(r);
    EXPECT_EQ(r.maps, 4);
}

TEST(SoakRunTest, KillsAtRandomMomentsLeaveLoadableData) {
    // An unoptimised build takes seconds to start, and most kills would land in its start-up:
    // fewer kills there, twenty in optimised builds (the sanitizer build among them).
#ifdef NDEBUG
    const int kills = 20;
#else
    const int kills = 8;
#endif
    TempDir work;
    const SoakReport r = CrashTest(kBin, work.path(), kills, 1.0, 3, nullptr);
    EXPECT_TRUE(r.problems.empty()) << Problems(r);
    EXPECT_EQ(r.kills, kills);
}

}  // namespace
