#pragma once
// The level-balance report.
//
//   pushrun balance --levels A-B --seeds K --skill S --out DIR [--jobs N] [--shard K/N]
//   pushrun balance merge --out DIR SHARD_DIR...
//
// The first form plays one map of each level in the range with K runs, each run a separate headless
// process of this executable with the autoplay bot (so results do not depend on the number of
// workers). Reward maps (the levels that are a multiple of the catalogue's reward period) stay out
// of the report, so they are not played. Run i of level L plays with its own seed, a hash of (L, i), so the draws of the game
// (item kind, layout type, layout file) are independent from level to level and from run to run.
// It writes DIR/runs.csv (one row per judged segment of every run, with the run's seed, the layout
// type and file and the item kind; one row for a broken run with the reason) and the report made
// from it: DIR/balance.csv (per level and segment position: pass rate, runs and its 95 % interval),
// DIR/balance.png (the map pass rate per level with its interval, the 5-level average, the goal
// band and the floor) and DIR/balance-kinds.png (pass rate by layout type and by item kind per
// block of 10 levels). A run counts as broken when it did not exit 0, left no status, logged an
// error line, played another level than asked, or judged a normal map's segment with target 0; a
// report with a broken run exits 1.
//
// With `--shard K/N` only every N-th run (starting at the K-th) is played and only runs.csv and
// shard.json are written; `balance merge` joins the shards (checking that each run is there exactly
// once) and makes the report. A progress bar runs on the error stream; one summary line ends a run.
#include <cstdint>
#include <string>
#include <vector>

namespace balance {

// `argv[0]` is "balance"; `self` is the path of this executable. Returns the exit code.
int Main(int argc, char** argv, const char* self);

// The seed of run `index` (1-based) of level `level`: a 64-bit mix of both, never 0.
std::uint64_t RunSeed(int level, int index);

// The 95 % (Wilson) interval of `passed` successes in `n` trials.
void WilsonInterval(int passed, int n, double& low, double& high);

// One judged segment of a run, as the status file reports it.
struct SegmentRecord {
    int segment = 0;
    int layout = -1;
    std::string file, kind;
    int target = 0, offered = 0, scored = 0;
    bool passed = false;
};

// One run of the report: what it played and how it ended.
struct RunRecord {
    int level = 0, index = 0;
    std::uint64_t seed = 0;
    std::string broken;  // empty: the run is valid; else why it is not
    bool mapPassed = false;
    std::vector<SegmentRecord> segments;
    bool Reward() const;  // a reward map: one segment without a target
};

// Judges a finished run from its exit status, its status file's text and its log's text; fills
// `run.segments`, `run.mapPassed` and `run.broken`.
void JudgeRun(RunRecord& run, bool exitedZero, const std::string& statusText, const std::string& logText);

}  // namespace balance
