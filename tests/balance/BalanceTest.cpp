// The balance report: how a run is judged, the seeds of the runs, the interval, and the merge of
// shards into one report (runs files written here, no game processes).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "balance/Balance.h"

namespace {

namespace fs = std::filesystem;

std::string Status(int completed, int failed, const nlohmann::json& segments) {
    return nlohmann::json{{"autoplay", {{"mapsCompleted", completed}, {"mapsFailed", failed}, {"segments", segments}}}}
        .dump();
}

nlohmann::json Seg(int level, int segment, int target, int scored, bool passed) {
    return {{"level", level},  {"segment", segment}, {"target", target}, {"scored", scored},
            {"offered", 20},   {"layout", 3},        {"kind", "Cube"},   {"file", "Points/Graph/heart_m"},
            {"passed", passed}};
}

TEST(BalanceTest, ARunCountsOnlyWhenItPlayedTheAskedMapToAResultWithRealTargets) {
    const nlohmann::json passedMap = {Seg(7, 0, 5, 9, true), Seg(7, 1, 5, 6, true), Seg(7, 2, 3, 4, true)};
    const nlohmann::json tableMissing = {Seg(7, 0, 0, 9, true), Seg(7, 1, 0, 6, true), Seg(7, 2, 0, 4, true)};
    struct Case {
        const char* rule;
        bool exitedZero;
        std::string status, log;
        bool broken, passed;
    };
    const Case cases[] = {
        {"a passed map", true, Status(1, 0, passedMap), "[info] fine\n", false, true},
        {"a failed map ends on its failed segment", true, Status(0, 1, nlohmann::json::array({Seg(7, 0, 5, 2, false)})), "", false,
         false},
        {"a reward map: one segment without a target", true, Status(1, 0, nlohmann::json::array({Seg(8, 0, 0, 70, true)})), "", false,
         true},
        {"a normal map with target 0 (the level table missing)", true, Status(1, 0, tableMissing), "", true,
         true},
        {"an error line in the log", true, Status(1, 0, passedMap),
         "[07:00:00.000] [info] a\n[07:00:00.001] [error] LevelParams: cannot read Levels/LevelTable.json\n", true,
         true},
        {"no status file", true, "", "", true, false},
        {"a status without the bot's part", true, R"({"gold": 3})", "", true, false},
        {"an exit code other than 0", false, Status(1, 0, passedMap), "", true, true},
        {"another level than asked", true, Status(1, 0, nlohmann::json::array({Seg(9, 0, 5, 9, true)})), "", true, true},
        {"segments that are not a list", true, Status(1, 0, Seg(7, 0, 5, 9, true)), "", true, true},
        {"no result at all", true, Status(0, 0, nlohmann::json::array()), "", true, false},
        {"a pass that judged only one of three segments", true, Status(1, 0, nlohmann::json::array({Seg(7, 0, 5, 9, true)})), "", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        balance::RunRecord run;
        run.level = std::string(c.rule).find("reward") != std::string::npos ? 8 : 7;
        balance::JudgeRun(run, c.exitedZero, c.status, c.log);
        EXPECT_EQ(!run.broken.empty(), c.broken) << run.broken;
        if (!c.broken) {
            EXPECT_EQ(run.mapPassed, c.passed);
        }
    }
    balance::RunRecord logged;
    logged.level = 7;
    balance::JudgeRun(logged, true, Status(1, 0, passedMap), "x\n[t] [error] LevelParams: no table\nmore\n");
    EXPECT_NE(logged.broken.find("LevelParams: no table"), std::string::npos) << "the reason names the line";
}

TEST(BalanceTest, EveryLevelAndRunHasItsOwnSeedAndTheIntervalCoversTheRate) {
    std::set<std::uint64_t> seeds;
    for (int level = 1; level <= 500; ++level)
        for (int index = 1; index <= 96; ++index) seeds.insert(balance::RunSeed(level, index));
    EXPECT_EQ(seeds.size(), 500u * 96u);
    EXPECT_EQ(balance::RunSeed(3, 5), balance::RunSeed(3, 5));
    // Run 1 of neighbouring levels must not draw alike: their seeds differ in many bits.
    const std::uint64_t a = balance::RunSeed(40, 1), b = balance::RunSeed(41, 1);
    EXPECT_GT(__builtin_popcountll(a ^ b), 16);

    struct Case {
        int passed, n;
        double low, high;  // reference values of the Wilson interval
    };
    for (const Case& c : {Case{48, 96, 0.401, 0.599}, Case{96, 96, 0.962, 1.0}, Case{0, 8, 0.0, 0.324}}) {
        double lo = 0, hi = 0;
        balance::WilsonInterval(c.passed, c.n, lo, hi);
        EXPECT_NEAR(lo, c.low, 0.002) << c.passed << "/" << c.n;
        EXPECT_NEAR(hi, c.high, 0.002) << c.passed << "/" << c.n;
    }
}

// Writes a shard as `balance --shard K/N` leaves it: runs.csv and shard.json.
void WriteShard(const fs::path& dir, int k, int n, const std::vector<std::string>& rows, int lastLevel = 2,
                int rewardPeriod = 0) {
    fs::create_directories(dir);
    std::ofstream csv(dir / "runs.csv");
    csv << "level,seed_index,run_seed,map_passed,broken,segment,layout_type,layout_file,item_kind,target,offered,"
           "scored,passed\n";
    for (const std::string& r : rows) csv << r << "\n";
    std::ofstream(dir / "shard.json") << nlohmann::json{{"levels", {1, lastLevel}},
                                                        {"seeds", 2},
                                                        {"skill", 0.5},
                                                        {"rewardPeriod", rewardPeriod},
                                                        {"shard", {k, n}}}
                                             .dump();
}

int Merge(std::vector<std::string> args) {
    args.insert(args.begin(), {"balance", "merge"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return balance::Main(static_cast<int>(argv.size()), argv.data(), "pushrun");
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BalanceTest, MergeJoinsShardsIntoOneReportAndRefusesGapsAndDoubles) {
    TempDir tmp;
    const fs::path root = tmp.path();
    auto row = [](int level, int index, int passed) {
        return std::to_string(level) + "," + std::to_string(index) + ",77," + std::to_string(passed) +
               ",,0,3,heart_m,Cube,5,20," + (passed ? "9,1" : "2,0");
    };
    // Levels 1-2 at 2 seeds in two shards: positions 0 and 2 in shard 1, 1 and 3 in shard 2.
    WriteShard(root / "a", 1, 2, {row(1, 1, 1), row(2, 1, 0)});
    WriteShard(root / "b", 2, 2, {row(1, 2, 1), row(2, 2, 1)});
    const fs::path out = root / "merged";
    ASSERT_EQ(Merge({"--out", out.string(), (root / "a").string(), (root / "b").string()}), 0);
    const std::string csv = ReadText(out / "balance.csv");
    EXPECT_NE(csv.find("1,map,,5,20.00,9.00,1.000,2,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("2,map,,5,20.00,5.50,0.500,2,"), std::string::npos) << csv;
    EXPECT_TRUE(fs::exists(out / "balance.png"));
    EXPECT_TRUE(fs::exists(out / "balance-kinds.png"));
    // The merged runs file is a runs file again, with every run once.
    const std::string runs = ReadText(out / "runs.csv");
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 5) << runs;

    // A shard left out: its runs count as broken and the report fails.
    EXPECT_EQ(Merge({"--out", (root / "gap").string(), (root / "a").string()}), 1);
    // The same shard twice, or a broken run inside a shard.
    EXPECT_EQ(Merge({"--out", (root / "twice").string(), (root / "a").string(), (root / "a").string()}), 2);
    WriteShard(root / "c", 2, 2, {row(1, 2, 1), "2,2,78,0,exit code not 0,-1,-1,,,0,0,0,0"});
    EXPECT_EQ(Merge({"--out", (root / "broken").string(), (root / "a").string(), (root / "c").string()}), 1);
    // A folder that is no shard.
    EXPECT_EQ(Merge({"--out", (root / "none").string(), root.string()}), 2);

    // Reward maps (here every third level) are not played: their runs are in no shard and not
    // missing; the other levels' runs still are.
    WriteShard(root / "r1", 1, 2, {row(1, 1, 1), row(2, 1, 0), row(4, 1, 1)}, 4, 3);
    WriteShard(root / "r2", 2, 2, {row(1, 2, 1), row(2, 2, 1), row(4, 2, 1)}, 4, 3);
    ASSERT_EQ(Merge({"--out", (root / "rewards").string(), (root / "r1").string(), (root / "r2").string()}), 0);
    EXPECT_EQ(ReadText(root / "rewards" / "balance.csv").find("\n3,"), std::string::npos);
    WriteShard(root / "r3", 2, 2, {row(1, 2, 1), row(2, 2, 1)}, 4, 3);
    EXPECT_EQ(Merge({"--out", (root / "gap4").string(), (root / "r1").string(), (root / "r3").string()}), 1);
    // A shard of a sweep that plays its reward maps belongs to another sweep.
    WriteShard(root / "r4", 2, 2, {row(1, 2, 1), row(2, 2, 1), row(3, 2, 1), row(4, 2, 1)}, 4, 0);
    EXPECT_EQ(Merge({"--out", (root / "other").string(), (root / "r1").string(), (root / "r4").string()}), 2);
}

}  // namespace
