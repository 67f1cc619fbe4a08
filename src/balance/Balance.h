#pragma once
// The level-balance report: `pushrun balance --levels A-B --seeds K --skill S --out DIR [--jobs N]`
// plays one map of each level in the range with K seeds, each run a separate headless process of
// this executable with the autoplay bot (so results do not depend on the number of workers), and
// writes DIR/balance.csv and DIR/balance.png: the pass rate per level of each segment position and
// of the whole map, with the target line. A progress bar runs on the error stream; one summary line
// ends the run.
namespace balance {

// `argv[0]` is "balance"; `self` is the path of this executable. Returns the exit code.
int Main(int argc, char** argv, const char* self);

}  // namespace balance
