// The level table (lookup and load-time check) and the point files.
#include <gtest/gtest.h>

#include <fstream>

#include "WorldFixture.h"
#include "catalogue/FixationData.h"
#include "catalogue/GlobalParams.h"
#include "catalogue/LevelParams.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace {

using platform::LogLevel;

// Checks how a level finds its table entry, how CheckTable reports faults in a table, and how
// point files are read and written. Tests that need their own point files write them under the
// fixture's data folder and then call UseOwnResources, which must happen before anything reads
// them by name. TearDown points the shared resource root back at the source tree. Point files hold
// integer hundredths, which FixationData turns into world coordinates.
class LevelDataTest : public WorldFixture {
protected:
    // A point file of `count` points under a temporary resources folder.
    void WritePoints(const std::string& name, int count) {
        std::vector<platform::Vec3> pts;
        // CheckTable compares targets with the number of points, so only the count matters to the
        // tests here.
        for (int i = 0; i < count; ++i) pts.push_back({static_cast<float>(i), 0.45f, 0});
        Write(name, FixationData::Write(pts));
    }
    void Write(const std::string& name, const std::string& text) {
        const auto path = std::filesystem::path(dataDir) / "res" / (name + ".json");
        // Names such as "P/small" contain a folder, and opening an output stream does not create
        // one.
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before a test reads it.
        std::ofstream(path) << text;
    }
    void UseOwnResources() { platform::Resources::SetRoot(dataDir + "/res"); }
    // GoogleTest runs this even after a failed ASSERT, so a changed root does not carry over into
    // the next test.
    void TearDown() override {
        platform::Resources::SetRoot(std::string(PUSHRUN_SOURCE_DIR) + "/resources");
        WorldFixture::TearDown();
    }
};

TEST_F(LevelDataTest, GetDataTakesTheFirstEntryAboveTheLevelAndTheLastBeyond) {
    auto* table = platform::GameObject::Create("LevelParams")->AddComponent<LevelParams>();
    std::vector<LevelInfo> infos(3);
    infos[0].maxLevel = 5;
    infos[1].maxLevel = 20;
    infos[2].maxLevel = 100;
    table->SetLevelInfos(infos);
    EXPECT_EQ(LevelParams::Instance(), table);
    // Pairs of level and the maxLevel of the entry expected. The comparison is strict: level 4
    // takes the entry with 5, but level 5 already takes the one with 20. Level 250 is past every
    // entry and gets the last.
    const std::pair<int, int> cases[] = {{4, 5}, {5, 20}, {19, 20}, {250, 100}, {-3, 5}};
    for (auto [level, maxLevel] : cases)
        EXPECT_EQ(table->GetData(level).maxLevel, maxLevel) << "level " << level;
}

TEST_F(LevelDataTest, ShippedTableLoadsAndPassesItsCheck) {
    platform::LogCapture log;
    auto* table = platform::GameObject::Create("LevelParams")->AddComponent<LevelParams>();
    ASSERT_TRUE(table->LoadTable());
    // An empty text matches every message, so this means no error of any kind.
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    const auto& infos = table->levelInfosList();
    ASSERT_FALSE(infos.empty());
    // A distinct entry for every level to 500. The targets follow the layouts each level draws from
    // (and ease on breather levels), so they do not rise monotonically; they start easy.
    EXPECT_GT(infos.back().maxLevel, 500);
    for (std::size_t e = 0; e < 3; ++e)
        for (std::size_t d = 0; d < 3; ++d) EXPECT_LE(infos[e].difficulty[d].score, 3) << "entry " << e;
    // The 4 is the reward period, the same number the shipped catalogue gives as preRewardLevel.
    EXPECT_TRUE(LevelParams::CheckTable(infos, 4, "shipped").empty());
}

TEST_F(LevelDataTest, CheckNamesEveryProblemOnItsOwnLine) {
    WritePoints("P/small", 10);
    WritePoints("P/blocks3", 3);
    Write("P/empty", "[]");
    UseOwnResources();

    // Builds an entry that passes the check: target 5 is within the 10 shaped points and within
    // the 3 blocks x 6 = 18 break items. Each fault below is then a single change to it.
    auto entry = [](int maxLevel) {
        LevelInfo info;
        info.maxLevel = maxLevel;
        info.difficulty.resize(3);
        for (auto& d : info.difficulty) {
            d.score = 5;
            d.points.graphPoints = {TextAsset("P/small")};
            d.points.breakPoints = {TextAsset("P/blocks3")};
        }
        info.rewardPoints = {RewardPositions(TextAsset("P/small"), TextAsset("P/small"))};
        return info;
    };
    // Entry 0 stays correct and must produce no line. Entry 1 repeats maxLevel 5, which is a fault
    // already, since the values have to rise strictly.
    std::vector<LevelInfo> infos{entry(5), entry(5), entry(9)};
    // 11 is still within the 18 break items, so it gives one line; the 20 below exceeds both
    // limits and gives two.
    infos[1].difficulty[0].score = 11;                                     // above the 10 points
    infos[1].difficulty[1].score = 20;                                     // 3 blocks x 6 = 18
    // The two remaining segments are still checked, so the faults set on them below are reported
    // as well.
    infos[2].difficulty.pop_back();                                        // two difficulties
    infos[2].difficulty[0].points.graphPoints.clear();                     // no shaped layout
    infos[2].difficulty[1].points.breakPoints = {TextAsset("P/missing")};  // a missing file
    infos[2].rewardPoints = {RewardPositions(TextAsset("P/empty"), TextAsset("P/empty"))};

    platform::LogCapture log;
    const auto problems = LevelParams::CheckTable(infos, 0, "table");
    // The order is part of the check: the table-wide problem first, then entry by entry, with an
    // entry's own faults ahead of those of its segments.
    const std::vector<std::string> expected = {
        "reward period 0 is below 1",
        "entry 1 (maxLevel 5): maxLevel is not above the previous entry's 5",
        "entry 1 (maxLevel 5), segment 0: target 11 is above the 10 items of shaped layout \"P/small\"",
        "entry 1 (maxLevel 5), segment 1: target 20 is above the 10 items of shaped layout \"P/small\"",
        "entry 1 (maxLevel 5), segment 1: target 20 is above the 18 items of break layout \"P/blocks3\"",
        "entry 2 (maxLevel 9): has 2 difficulties, needs 3",
        "entry 2 (maxLevel 9): reward pair 0 holds no points",
        "entry 2 (maxLevel 9), segment 0: no shaped layouts",
        "entry 2 (maxLevel 9), segment 1: point file \"P/missing\" is missing",
    };
    EXPECT_EQ(problems, expected);
    // Each problem is also logged as an error that starts with the label passed as the last
    // argument.
    EXPECT_EQ(log.Count(LogLevel::Error, "table: "), static_cast<int>(expected.size()));
    EXPECT_EQ(LevelParams::CheckTable({}, 4, "t"), std::vector<std::string>{"the table has no entries"});
}

// Members are matched by name, not position: the second point lists z first, and its x of -1 still
// becomes -0.01.
TEST(PointFile, ReadsPointsInFileOrderInHundredths) {
    const auto pts =
        FixationData::Translate(R"([{"x": 150, "y": 50, "z": -300}, {"z": 0, "y": 0, "x": -1}])");
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_FLOAT_EQ(pts[0].x, 1.5f);
    EXPECT_FLOAT_EQ(pts[0].y, 0.5f);
    EXPECT_FLOAT_EQ(pts[0].z, -3.0f);
    EXPECT_FLOAT_EQ(pts[1].x, -0.01f);
    EXPECT_TRUE(FixationData::Translate("[]").empty());

    // Writing truncates toward zero and reads back.
    const auto text = FixationData::Write({{0.999f, -0.999f, 2.5f}});
    // ReadPoints returns the stored integers without dividing by 100, so the truncated values can
    // be compared exactly.
    EXPECT_EQ(FixationData::ReadPoints(text), std::vector<IntVector3>{IntVector3(99, -99, 250)});
}

TEST(PointFile, BadDataIsLoggedAndNeverStopsTheLayout) {
    platform::LogCapture log;
    // Extra members are ignored; an element without integer x, y, z is skipped with a warning.
    const auto pts = FixationData::Translate(
        R"([{"x": 100, "y": 0, "z": 0, "w": 7, "name": "a"}, {"x": 1.5, "y": 0, "z": 0}, 3, {"x": 0, "y": 0},)"
        R"( {"x": 18446744073709551615, "y": 0, "z": 0}, {"x": 0, "y": 2147483648, "z": 0},)"
        R"( {"x": 0, "y": 0, "z": -2147483649}])",
        "f");
    // Of seven elements only the first survives. The six skipped are a fractional x, a bare
    // number, a point without z, and three values just or far outside the 32-bit range.
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_FLOAT_EQ(pts[0].x, 1.0f);
    // Coordinates past a 32-bit integer are skipped too (the largest unsigned one once read as -1).
    EXPECT_EQ(log.Count(LogLevel::Warning, "f: point"), 6);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);

    // Blank text counts as no points, without an error. A missing file also reads as empty text,
    // and TextAsset has already logged that.
    EXPECT_TRUE(FixationData::Translate("  \n", "e").empty());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    // When the text as a whole is not an array, the result is empty with one error carrying the
    // given name, unlike the warning for each bad element.
    for (const char* text : {R"({"x": 1, "y": 2, "z": 3})", "not json"}) {
        log.Clear();
        EXPECT_TRUE(FixationData::Translate(text, "g").empty()) << text;
        EXPECT_EQ(log.Count(LogLevel::Error, "g: "), 1) << text;
    }
}

// The error belongs to TextAsset and comes once, however often text() is called. Translate adds
// none for the empty text, so the total stays at one.
TEST_F(LevelDataTest, MissingPointFileIsOneErrorAndAnEmptyLayout) {
    platform::LogCapture log;
    const TextAsset missing("Points/Graph/no_such_shape");
    EXPECT_TRUE(missing.text().empty());
    EXPECT_TRUE(missing.text().empty());  // read once
    EXPECT_TRUE(FixationData::Translate(missing.text(), missing.name).empty());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"Points/Graph/no_such_shape\" is missing"), 1);
}

}  // namespace
