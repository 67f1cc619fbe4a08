#pragma once
// The soak driver: runs the built game for many maps from outside, as a player's phone would run
// it for days, and checks what must hold however long it runs:
// - the game never freezes: the frame count in its status file keeps rising and its state keeps
//   changing (a run stuck on one screen is a freeze too);
// - it ends cleanly: exit code 0, no sanitizer report, no error line beyond the known ones;
// - memory stays flat once the run has settled;
// - every rewarded video that paid out paid exactly one reward;
// - the save file and the stored settings always parse, and the saved level never goes back,
//   even when the process is killed (SIGKILL) at any moment.
// The dev server (pushrun-devserver) runs beside the game with its own copy of the remote
// document pointing the game centre at it; faults are put in from outside: the ad SDK stand-in's
// settings per run (no fill, show failures, ads closed early) and the server's answers file
// (refusing with an error status, stalling) or the server itself stopped and started again.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace soak {

namespace fs = std::filesystem;

// ---- what the game leaves in its data folder

struct SaveCheck {
    bool present = false;  // false: no save file yet (a first run killed before its first save)
    bool ok = true;        // present and a JSON object with a whole-number "CurrentLevel"
    std::string problem;
    int level = 0;
    int gold = 0;
    int unlocked = 0;  // true entries of "Skin" and "Item" together
};
// The save file ("save.json") of `dataDir`.
SaveCheck CheckSave(const fs::path& dataDir);
// The stored settings ("settings.json") of `dataDir`: absent, or a JSON object. Returns the
// problem, empty when there is none.
std::string CheckSettings(const fs::path& dataDir);

// Text of a file, empty when it cannot be read.
std::string ReadText(const fs::path& path);
// A JSON document from a file, or nullopt.
std::optional<nlohmann::json> ReadJson(const fs::path& path);

// The rewarded videos that paid out in a mediation call record (lines from byte `from` on).
int RewardedEvents(const fs::path& record, std::uintmax_t from);

// Rewards the game paid in one run, seen from its final status and the save files before and
// after: revives in place (play resumed behind the failed segment) and unlocks that no purchase
// explains. Problems with the revives (gold lost by a paid revive beyond the `spent` gold the bot
// spent in the shop during the run) are added to `problems`.
int RewardsPaid(const nlohmann::json& status, const SaveCheck& before, const SaveCheck& after, int spent,
                std::vector<std::string>& problems);
// Gold the bot spent in the shop, from its log lines in a run's output.
int GoldSpent(const std::string& output);

// Stale temporary files a killed write left beside the data files.
int StaleTemporaries(const fs::path& dataDir);

// Error and sanitizer lines in a run's output that are not among the expected ones (the game
// centre's notices for a player who is not signed in, and those containing one of `alsoExpected`).
std::vector<std::string> UnexpectedErrors(const std::string& output,
                                          const std::vector<std::string>& alsoExpected = {});

// ---- processes

class Child {
public:
    // Starts `program` with `args`; stdout and stderr go to `output`. `env`: variables to set.
    Child(const std::string& program, const std::vector<std::string>& args, const fs::path& output,
          const std::map<std::string, std::string>& env = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // True while it runs (reaps it when it ended).
    bool Running();
    void Signal(int signal);
    // Waits for the end; the exit code, or 128 + signal.
    int Wait();
    // Its resident memory in KiB, 0 when it is gone.
    long RssKb() const;
    std::string Output() const { return ReadText(output_); }

private:
    fs::path output_;
    pid_t pid_ = -1;
    bool done_ = false;
    int code_ = -1;
};

// The dev server with a resources folder of its own (the remote document's addresses point at
// the port it got) and an answers file that faults are written into.
class DevServer {
public:
    DevServer(const fs::path& bin, const fs::path& work);
    ~DevServer();
    bool Start();  // false when it did not come up (its output says why)
    void Stop();
    // True while it runs; one that ended without being stopped is counted in `unexpectedEnds`.
    bool running();
    int unexpectedEnds() const { return unexpectedEnds_; }
    int port() const { return port_; }
    // The address pattern for the game's --config-url.
    std::string configUrl() const;
    // Answers: normal, refusing with `status`, or stalling `delayMs` before answering.
    void Answer(int status, int delayMs);
    std::string output() const;

private:
    fs::path bin_, work_;
    std::unique_ptr<Child> child_;
    int port_ = 0;
    int starts_ = 0;
    int unexpectedEnds_ = 0;
};

// ---- one run of the game

struct RunOptions {
    fs::path bin;      // the folder of pushrun and pushrun-devserver
    fs::path dataDir;  // kept across runs: the player's phone
    fs::path work;     // status file and output of this run
    int maps = 10;     // 0: no limit (a run ended by a kill)
    std::uint64_t seed = 1;
    float botSkill = 0.5f;
    bool acceptAds = true;
    std::string configUrl;
    std::map<std::string, std::string> env;
    double stallSeconds = 60;  // wall seconds without a new frame count: a freeze
    // Stuck on one screen: no change of state for this many frames and this many wall seconds. A
    // headless run's clock races ahead of the wall clock, so a screen that waits for the network
    // (the loading bar while the remote configuration loads, bounded by the request's 30 s
    // timeout) passes many frames; only both together are a freeze.
    long long stuckFrames = 60 * 240;
    double stuckSeconds = 60;
    double startSeconds = 120;                // wall seconds to the first status file
    int settleMaps = 20;                      // memory is compared from this map on
    std::vector<std::string> expectedErrors;  // error lines the faults put in cause (see UnexpectedErrors)
};

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> problems;  // empty: the run held every check
    nlohmann::json status;              // the final status file
    int maps = 0;                       // completed + failed
    long rssAtSettleKb = 0;             // resident memory when the settle map was reached
    long rssMaxAfterSettleKb = 0;
    std::vector<std::pair<int, long>> memory;  // maps played and resident KiB, from the settle map on
    long rssPeakKb = 0;
    double wallSeconds = 0;
};

// Runs the game until it ends or `until` (when given) says to stop it; `tick` is called about
// ten times a second while it runs (faults are put in from there). Checks freezes, the exit,
// the output, the ledger of rewards and the save files.
RunResult RunGame(const RunOptions& options, const std::function<void(double wall)>& tick = {});

// ---- the three soaks (each returns the problems found; the report goes to `log`)

struct SoakReport {
    std::vector<std::string> problems;
    int runs = 0;
    int maps = 0;
    int kills = 0;
    int rewarded = 0;
    int paid = 0;
    int staleTemporaries = 0;
    int interruptedSaves =
        0;  // kills that landed inside a write of the save file (its temporary file was left)
    int interruptedSettings = 0;  // the same for the stored settings
    int serverEnds = 0;           // times the dev server ended without being told to (it is started again)
    int firstLevel = 0, lastLevel = 0;
    long rssAtSettleKb = 0, rssMaxAfterSettleKb = 0;
    std::vector<std::pair<int, long>> memory;
};

// `maps` maps in runs of `perRun` with the bot accepting ads, the dev server answering normally.
SoakReport SoakMaps(const fs::path& bin, const fs::path& work, int maps, int perRun, std::uint64_t seed,
                    std::FILE* log);
// `maps` maps in runs of `perRun`, each run with the ad stand-in failing at random and the dev
// server refusing, stalling or gone now and then.
SoakReport SoakFaults(const fs::path& bin, const fs::path& work, int maps, int perRun, std::uint64_t seed,
                      std::FILE* log);
// `kills` runs killed (SIGKILL) at a random moment between 0 and `maxSeconds` after their start.
SoakReport CrashTest(const fs::path& bin, const fs::path& work, int kills, double maxSeconds,
                     std::uint64_t seed, std::FILE* log);

}  // namespace soak
