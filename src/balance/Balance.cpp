/*
 * Measures how hard each level is by running the game's own executable headless as child processes
 * and turning the results into CSV tables and charts. Main validates the options, builds one job
 * per level and seed, keeps a limited number of children running and hands each finished child's
 * files to JudgeRun. The judged records go to runs.csv and then to Report, which computes the
 * rates. With a shard option the report is replaced by a shard.json beside runs.csv; Merge later
 * reads those folders back, checks that they fit and calls the same Report. A record whose
 * `broken` text is not empty stays in runs.csv but counts in no rate, and it makes the exit code
 * nonzero.
 */
#include "balance/Balance.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "balance/Chart.h"
#include "spawn/SpawnLayouts.h"

namespace balance {

namespace fs = std::filesystem;

// The seed depends only on the pair, so a shard plays exactly the runs that the undivided sweep
// would play. The level fills the high 32 bits and the index the low ones; casting through 32 bits
// first keeps a negative value from spreading its sign over the other half.
std::uint64_t RunSeed(int level, int index) {
    // splitmix64 of the pair: neighbouring levels and runs get unrelated seeds.
    std::uint64_t z = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(level)) << 32) ^
                      static_cast<std::uint32_t>(index);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Zero is replaced, so no run is given seed 0.
    return z == 0 ? 1 : z;
}

// Wilson score interval at 95 % for `passed` out of `n`. It still has a width when every run
// passes: 8 of 8 gives a centre of about 0.84 and a half width of about 0.16, so roughly 0.68 to
// 1.
void WilsonInterval(int passed, int n, double& low, double& high) {
    // Without runs nothing is known, so the interval is the whole range; this also keeps the
    // divisions below away from zero.
    if (n <= 0) {
        low = 0;
        high = 1;
        return;
    }
    const double z = 1.96, p = static_cast<double>(passed) / n, z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
    // The clamps keep rounding from pushing a limit just outside 0 to 1 when the rate is at either
    // end.
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

// A reward map is recognised by its result, not by its level number: a single judged segment with
// target 0 that passed. JudgeStatus uses this to excuse such a map from the rules for normal maps.
bool RunRecord::Reward() const {
    return segments.size() == 1 && segments[0].target == 0 && segments[0].passed;
}

namespace {

// The bot's part of a status file; throws when a member has the wrong type.
void JudgeStatus(RunRecord& run, const nlohmann::json& bot) {
    // The defaults only stand in for absent members; a member of the wrong type throws, and
    // JudgeRun catches that.
    const int completed = bot.value("mapsCompleted", 0), failed = bot.value("mapsFailed", 0);
    // Launch asks for one map, so the two counts must add up to exactly one.
    if (completed + failed != 1) {
        run.broken = "the map neither passed nor failed once";
        return;
    }
    // Set before the checks below, so a run that turns out broken may still carry true here.
    // Readers must look at `broken` first.
    run.mapPassed = completed == 1;
    const nlohmann::json segments = bot.value("segments", nlohmann::json::array());
    if (!segments.is_array()) {
        run.broken = "the status's segments are not a list";
        return;
    }
    for (const nlohmann::json& s : segments) {
        if (!s.is_object()) {
            run.broken = "a segment of the status is not a record";
            return;
        }
        // The level reaches the game through the save file. A run that played a different one
        // would otherwise be counted under the wrong level.
        if (s.value("level", 0) != run.level) {
            run.broken = "played level " + std::to_string(s.value("level", 0));
            return;
        }
        SegmentRecord seg;
        seg.segment = s.value("segment", 0);
        seg.layout = s.value("layout", -1);
        seg.file = s.value("file", std::string());
        seg.kind = s.value("kind", std::string());
        seg.target = s.value("target", 0);
        seg.offered = s.value("offered", 0);
        seg.scored = s.value("scored", 0);
        seg.passed = s.value("passed", false);
        // The order of the status is kept, because the last entry is later taken as the segment
        // the map ended on.
        run.segments.push_back(seg);
    }
    // This check must come before the use of back() below, which needs at least one segment.
    if (run.segments.empty()) {
        run.broken = "no segment judged";
        return;
    }
    if (!run.Reward())
        for (const SegmentRecord& seg : run.segments)
            if (seg.target <= 0) {
                // Target 0 is accepted only in the reward pattern. A single failed segment with
                // target 0 does not match that pattern and ends here.
                run.broken = "segment " + std::to_string(seg.segment) + " of a normal map has target 0";
                return;
            }
    // A passed map judged every segment of it and passed each; a failed one ended on a failed segment.
    const bool lastPassed = run.segments.back().passed;
    // The last segment must agree with the map's result, and a passed normal map needs three
    // segments. So pass, fail on a failed map is accepted, while pass, pass on a passed map is
    // broken because the third segment is absent.
    if (run.mapPassed != lastPassed || (run.mapPassed && !run.Reward() && run.segments.size() != 3)) {
        run.broken = "segments do not add up to the map's result";
        return;
    }
}

}  // namespace

// Judges one run from its exit, then its log, then its status; the first problem found supplies
// the `broken` text, and an empty text at the end means the run counts. Earlier results are
// cleared first. Main also calls it with `exitedZero` false and empty texts for runs that never
// started or were never collected.
void JudgeRun(RunRecord& run, bool exitedZero, const std::string& statusText, const std::string& logText) {
    run.segments.clear();
    run.mapPassed = false;
    run.broken.clear();
    if (!exitedZero) {
        run.broken = "exit code not 0";
        return;
    }
    // spdlog marks its error lines "[error]" (and "[critical]").
    for (const char* mark : {"[error]", "[critical]"}) {
        // The whole log is searched for the first mark before the second is tried, so an error
        // line is reported even when a critical one stands above it.
        const std::size_t at = logText.find(mark);
        if (at != std::string::npos) {
            // Cuts out the full line around the mark. No newline before it means the line starts
            // the log, and none after it means the line runs to the end.
            const std::size_t start = logText.rfind('\n', at);
            const std::size_t end = logText.find('\n', at);
            std::string line = logText.substr(start == std::string::npos ? 0 : start + 1,
                                              end == std::string::npos ? std::string::npos
                                                                       : end - (start == std::string::npos ? 0 : start + 1));
            run.broken = "error line: " + line.substr(0, 160);
            return;
        }
    }
    // With exceptions turned off, malformed or empty text gives a discarded value. A status file
    // that was never written arrives here as empty text and so ends as "no status".
    const nlohmann::json status = nlohmann::json::parse(statusText, nullptr, false);
    // The order matters: subscripting a const object with an absent key is undefined, so
    // contains() has to be asked first.
    if (status.is_discarded() || !status.is_object() || !status.contains("autoplay") ||
        !status["autoplay"].is_object()) {
        run.broken = "no status";
        return;
    }
    try {
        JudgeStatus(run, status["autoplay"]);
    } catch (const nlohmann::json::exception& e) {
        // Segments read before the unreadable member are dropped, so the record holds no partial
        // list.
        run.segments.clear();
        run.broken = std::string("the status cannot be read: ") + e.what();
    }
}

namespace {

// One run to play, with the folder for its save, status and log. `pid` stays -1 until the launch,
// and `done` turns true once the record has been judged; Main judges whatever is still not done
// after its loop as failed.
struct Job {
    RunRecord record;
    fs::path dir;
    pid_t pid = -1;
    bool done = false;
};

// Reads "A-B" or a single "A": "1-60" gives 1 and 60, "7" gives 7 and 7. "0-5" and "9-3" are
// refused. The outputs may already have been changed when it returns false.
bool ParseRange(const std::string& text, int& from, int& to) {
    const auto dash = text.find('-');
    try {
        std::size_t used = 0;
        from = std::stoi(text.substr(0, dash), &used);
        // `used` is the number of characters stoi consumed. It must cover the whole part,
        // otherwise "1x-5" would pass as 1 to 5.
        if (used != (dash == std::string::npos ? text.size() : dash)) return false;
        to = from;
        if (dash != std::string::npos) {
            const std::string rest = text.substr(dash + 1);
            to = std::stoi(rest, &used);
            if (used != rest.size()) return false;
        }
    } catch (...) {
        // stoi throws both when there are no digits and when the number does not fit an int, so
        // "-5" ends here: the part before its dash is empty.
        return false;
    }
    return from >= 1 && to >= from;
}

// Reads "K/N" with K counted from 1: "3/8" is accepted, "0/8" and "9/8" are not.
bool ParseShard(const std::string& text, int& k, int& n) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        k = std::stoi(text.substr(0, slash), &a);
        n = std::stoi(text.substr(slash + 1), &b);
        // Both numbers must use up their whole part, so trailing characters on either side of the
        // slash are refused.
        if (a != slash || b != text.size() - slash - 1) return false;
    } catch (...) {
        return false;
    }
    return n >= 1 && k >= 1 && k <= n;
}

// A file that cannot be opened gives an empty string rather than an error; the callers that parse
// JSON then see a discarded value.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The runs measure the shipped table with the built-in configuration: they ask an address where
// nothing listens, so a dev server that happens to run on this machine cannot change them.
constexpr const char* kOffline = "http://127.0.0.1:9/offline/{0}/GameConfig.json?t={1}";

// Starts one run without waiting for it and returns the child's pid, or a negative value when fork
// failed. The caller has to collect the child with waitpid.
pid_t Launch(const std::string& exe, const Job& job, float skill) {
    std::error_code ec;
    fs::create_directories(job.dir, ec);
    // The level to play comes from the save file the run starts with.
    std::ofstream(job.dir / "save.json")
        << nlohmann::json{{"CurrentLevel", job.record.level}, {"Gold", 0}}.dump();
    std::vector<std::string> args = {exe,
                                     "--headless",
                                     "--autoplay",
                                     "--maps",
                                     "1",
                                     "--frames",
                                     "60000",
                                     "--seed",
                                     std::to_string(job.record.seed),
                                     "--bot-skill",
                                     std::to_string(skill),
                                     "--data-dir",
                                     job.dir.string(),
                                     "--status-file",
                                     (job.dir / "status.json").string(),
                                     "--config-url",
                                     kOffline};
    // The path is built before the fork, so the child only has to open it.
    const std::string log = (job.dir / "run.log").string();
    const pid_t pid = fork();
    // The child never leaves this block: execv replaces it, or _exit ends it. If it returned, a
    // second copy of the whole sweep would carry on.
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            // Both output streams share one open file and therefore one write position, so their
            // text does not overwrite each other and JudgeRun finds an error line whichever stream
            // it came from.
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        std::vector<char*> argv;
        // The pointers refer into `args`, which must stay alive and unchanged until execv; the
        // list has to end with a null pointer.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and buffered output
        // inherited from the parent, which would otherwise run or be written twice, and the
        // nonzero code makes JudgeRun mark the run broken.
        _exit(127);
    }
    return pid;
}

// Redraws one line in place through the carriage return, on stderr so that stdout holds only the
// summary. With 3 of 8 runs done, 3 * 40 / 8 = 15 cells are filled; a total of 0, possible for a
// shard without runs, draws a full bar.
void Progress(int done, int total) {
    const int width = 40;
    const int filled = total > 0 ? done * width / total : width;
    std::fprintf(stderr, "\r[%s%s] %d/%d runs", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, total);
    std::fflush(stderr);
}

// Replaces the characters that would break a row instead of quoting them, because SplitCsv cuts at
// every comma and ReadRuns takes one line as one row.
std::string CsvField(std::string text) {
    for (char& c : text)
        if (c == ',' || c == '\n' || c == '\r' || c == '"') c = ' ';
    return text;
}

// ReadRuns compares the first line with this text exactly and then picks the cells by position. A
// changed column therefore also needs changes in WriteRuns and ReadRuns, and runs files written
// before it will be refused.
constexpr const char* kRunsHeader =
    "level,seed_index,run_seed,map_passed,broken,segment,layout_type,layout_file,item_kind,target,offered,"
    "scored,passed";

// Points/Graph/heart_m -> heart_m
std::string ShortFile(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Writes one row per segment and repeats the run's own columns on each; ReadRuns groups the rows
// again by level and index.
bool WriteRuns(const std::vector<RunRecord>& runs, const fs::path& path) {
    std::ofstream csv(path);
    csv << kRunsHeader << "\n";
    for (const RunRecord& r : runs) {
        const std::string head = std::to_string(r.level) + "," + std::to_string(r.index) + "," +
                                 std::to_string(r.seed) + "," + (r.mapPassed ? "1" : "0") + "," +
                                 CsvField(r.broken) + ",";
        // A run without usable segments still gets one row, with segment -1, so that a merge sees
        // it was played. Segments that a broken record had already collected are not written.
        if (!r.broken.empty() || r.segments.empty()) {
            csv << head << "-1,-1,,,0,0,0,0\n";
            continue;
        }
        for (const SegmentRecord& s : r.segments)
            csv << head << s.segment << "," << s.layout << "," << CsvField(ShortFile(s.file)) << ","
                << CsvField(s.kind) << "," << s.target << "," << s.offered << "," << s.scored << ","
                << (s.passed ? 1 : 0) << "\n";
    }
    return static_cast<bool>(csv);
}

std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) out.push_back(cell);
    // getline yields no cell after a final comma, so it is added here: "1,,x," becomes "1", "",
    // "x" and "". Otherwise a row with an empty last column would come out one field short.
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

// Reads runs.csv back into records; false (with `error`) when it is not one.
bool ReadRuns(const fs::path& path, std::vector<RunRecord>& runs, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    std::string line;
    // An empty file fails at the getline, and any other file at the comparison.
    if (!std::getline(in, line) || line != kRunsHeader) {
        error = path.string() + " is not a runs file (its first line is not the runs header)";
        return false;
    }
    // Maps level and index to a position in `runs`, not to a pointer, since push_back may move the
    // records. The map lives for one call only, so the same run in a second file becomes a second
    // record, which Merge then detects.
    std::map<std::pair<int, int>, std::size_t> at;
    int row = 1;
    while (std::getline(in, line)) {
        ++row;
        if (line.empty()) continue;
        const std::vector<std::string> f = SplitCsv(line);
        if (f.size() != 13) {
            error = path.string() + ":" + std::to_string(row) + ": expected 13 fields";
            return false;
        }
        try {
            const int level = std::stoi(f[0]), index = std::stoi(f[1]);
            auto it = at.find({level, index});
            // The run's own columns are taken from its first row; later rows of the same run only
            // add segments.
            if (it == at.end()) {
                RunRecord r;
                r.level = level;
                r.index = index;
                r.seed = std::stoull(f[2]);
                r.mapPassed = f[3] == "1";
                r.broken = f[4];
                it = at.emplace(std::make_pair(level, index), runs.size()).first;
                runs.push_back(r);
            }
            RunRecord& r = runs[it->second];
            // The -1 row stands for a run without segments. Its record has been added above and is
            // kept.
            if (std::stoi(f[5]) < 0) continue;
            SegmentRecord s;
            s.segment = std::stoi(f[5]);
            s.layout = std::stoi(f[6]);
            s.file = f[7];
            s.kind = f[8];
            s.target = std::stoi(f[9]);
            s.offered = std::stoi(f[10]);
            s.scored = std::stoi(f[11]);
            s.passed = f[12] == "1";
            r.segments.push_back(s);
        } catch (...) {
            error = path.string() + ":" + std::to_string(row) + ": not a number where one belongs";
            return false;
        }
    }
    return true;
}

// What the report is about, kept beside a shard's runs so that merge can check the shards fit.
struct Sweep {
    // Both ends of the range belong to the sweep, and the runs of a level are numbered from 1 to
    // `seeds`.
    int from = 1, to = 1, seeds = 1;
    float skill = 0.5f;
    // Levels that are a multiple of this are reward maps, which the report leaves out, so they are
    // not played at all (0: every level is played).
    int rewardPeriod = 0;
    // With a period of 5, levels 1 to 4 are played and 5 and 10 are not. The test for 0 or less
    // also guards the remainder against division by zero.
    bool Plays(int level) const { return rewardPeriod <= 0 || level % rewardPeriod != 0; }
};

// The reward period of the catalogue in `resources`, or 0 (with a line saying so) when it cannot
// be read: then every level is played and the reward maps are left out after the runs.
int RewardPeriod(const fs::path& resources) {
    const fs::path path = resources / "JSON" / "Catalogue.json";
    const nlohmann::json catalogue = nlohmann::json::parse(ReadText(path), nullptr, false);
    // A missing or malformed file parses to a discarded value, which is not an object, so it
    // reaches the message below just like a period of the wrong type or below 1.
    if (catalogue.is_object() && catalogue.contains("preRewardLevel") &&
        catalogue["preRewardLevel"].is_number_integer() && catalogue["preRewardLevel"].get<int>() >= 1)
        return catalogue["preRewardLevel"].get<int>();
    std::fprintf(stderr, "balance: no reward period in %s; every level is played\n", path.string().c_str());
    return 0;
}

// Stores what Merge needs in order to compare shards; the member names must match the ones it
// reads.
void WriteSweep(const Sweep& s, int k, int n, const fs::path& path) {
    std::ofstream(path) << nlohmann::json{{"levels", {s.from, s.to}},
                                          {"seeds", s.seeds},
                                          {"skill", s.skill},
                                          {"rewardPeriod", s.rewardPeriod},
                                          {"shard", {k, n}}}
                               .dump(1)
                        << "\n";
}

// The goal band of the map pass rate: at least 95 % on levels 1 to 3, narrowing to 40-60 % at
// level 50, then 35-65 %; the floor is 25 %.
void GoalBand(int level, double& low, double& high) {
    if (level <= 3) {
        low = 0.95;
        high = 1.0;
    } else if (level < 50) {
        // `t` grows from 0 at level 3 along a straight line. Level 26 gives t = 23/47, about 0.49,
        // and so a band of roughly 0.68 to 0.80.
        const double t = (level - 3) / 47.0;
        low = 0.95 - (0.95 - 0.40) * t;
        high = 1.0 - (1.0 - 0.60) * t;
    } else {
        low = 0.35;
        high = 0.65;
    }
}
// Only drawn as a line on the chart; a level below it does not change the result that Report
// returns.
constexpr double kFloor = 0.25;

// A layout type's name on the chart: its registry name in capitals (the chart's letters).
std::string LayoutName(const SpawnLayout& layout) {
    std::string name = layout.name;
    // The cast is needed because toupper is undefined for a negative char.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Counts passes. Rate gives -1 when nothing was counted, a value that no real rate can take.
struct Tally {
    int n = 0, passed = 0;
    void Add(bool p) {
        ++n;
        passed += p ? 1 : 0;
    }
    double Rate() const { return n > 0 ? static_cast<double>(passed) / n : -1; }
};

// Makes balance.csv, balance.png and balance-kinds.png from the runs; prints the summary line.
int Report(const std::vector<RunRecord>& runsIn, const Sweep& sweep, const fs::path& outDir,
           int missing) {
    // Works on a sorted copy, so the result does not depend on the order in which shards were
    // given. `byLevel` keeps pointers into this copy, so it must not be changed after the sort.
    std::vector<RunRecord> runs = runsIn;
    std::sort(runs.begin(), runs.end(), [](const RunRecord& a, const RunRecord& b) {
        return a.level != b.level ? a.level < b.level : a.index < b.index;
    });
    // Missing runs count as broken from the start; they are subtracted below so that the first
    // five broken records are still printed in full.
    int broken = missing;
    std::map<int, std::vector<const RunRecord*>> byLevel;
    for (const RunRecord& r : runs) {
        if (!r.broken.empty()) {
            ++broken;
            if (broken - missing <= 5)
                std::fprintf(stderr, "balance: level %d run %d (seed %llu) is broken: %s\n", r.level, r.index,
                             static_cast<unsigned long long>(r.seed), r.broken.c_str());
            // Leaving broken runs out here keeps them from every rate, and it is also why the
            // loops below can rely on a record having a last segment.
            continue;
        }
        byLevel[r.level].push_back(&r);
    }

    std::ofstream csv(outDir / "balance.csv");
    csv << "level,segment,layout_type,target,items_offered,items_scored,pass_rate,runs,ci_low,ci_high\n";
    char line[320];
    int mapsPassed = 0, mapRuns = 0;
    std::map<int, int> failuresBySegment;
    struct LevelRate {
        int level;
        int n, passed;
    };
    std::vector<LevelRate> rates;
    // Per block of 10 levels: segment pass rate by layout type and by item kind.
    std::map<int, std::map<int, Tally>> byLayout;
    std::map<int, std::map<std::string, Tally>> byKind;
    std::set<std::string> kinds;
    for (const auto& [level, list] : byLevel) {
        // A level counts as a reward map only when all its usable runs show the reward pattern. It
        // still gets its rows in balance.csv.
        const bool reward = std::all_of(list.begin(), list.end(), [](const RunRecord* r) { return r->Reward(); });
        std::map<int, std::map<int, int>> layouts;  // segment -> layout -> count
        std::map<int, Tally> segTally;
        std::map<int, double> offered, scored;
        std::map<int, int> target;
        int passed = 0;
        for (const RunRecord* r : list) {
            passed += r->mapPassed ? 1 : 0;
            // A failed normal map is charged to the segment it ended on.
            if (!r->mapPassed && !r->Reward()) ++failuresBySegment[r->segments.back().segment];
            for (const SegmentRecord& s : r->segments) {
                segTally[s.segment].Add(s.passed);
                offered[s.segment] += s.offered;
                scored[s.segment] += s.scored;
                target[s.segment] = std::max(target[s.segment], s.target);
                ++layouts[s.segment][s.layout];
                if (!r->Reward()) {
                    // Subtracting 1 puts levels 1 to 10 in block 0 and 11 to 20 in block 1.
                    byLayout[(level - 1) / 10][s.layout].Add(s.passed);
                    // A double emitter with two kinds ("Ball+Cube") stays out of the kinds chart.
                    if (!s.kind.empty() && s.kind.find('+') == std::string::npos) {
                        byKind[(level - 1) / 10][s.kind].Add(s.passed);
                        kinds.insert(s.kind);
                    }
                }
            }
        }
        int targetSum = 0;
        double offeredSum = 0, scoredSum = 0;
        // The averages divide by the number of runs that judged this segment, not by all runs of
        // the level. If 2 of 8 runs end on the first segment, the second one is averaged over 6.
        for (const auto& [index, t] : segTally) {
            int common = -1, most = -1;
            for (const auto& [layout, count] : layouts[index])
                if (count > most) {
                    most = count;
                    common = layout;
                }
            double lo = 0, hi = 1;
            WilsonInterval(t.passed, t.n, lo, hi);
            std::snprintf(line, sizeof line, "%d,%d,%d,%d,%.2f,%.2f,%.3f,%d,%.3f,%.3f\n", level, index, common,
                          target[index], offered[index] / t.n, scored[index] / t.n, t.Rate(), t.n, lo, hi);
            csv << line;
            // The map row adds up the segments' largest targets and their averages, so its offered
            // and scored values are sums of means taken over possibly different numbers of runs.
            targetSum += target[index];
            offeredSum += offered[index] / t.n;
            scoredSum += scored[index] / t.n;
        }
        const int n = static_cast<int>(list.size());
        double lo = 0, hi = 1;
        WilsonInterval(passed, n, lo, hi);
        std::snprintf(line, sizeof line, "%d,map,,%d,%.2f,%.2f,%.3f,%d,%.3f,%.3f\n", level, targetSum, offeredSum,
                      scoredSum, n ? static_cast<double>(passed) / n : 0.0, n, lo, hi);
        csv << line;
        if (reward) continue;  // reward maps stay out of the summary and the charts
        mapsPassed += passed;
        mapRuns += n;
        rates.push_back({level, n, passed});
    }
    csv.close();

    // The chart: map pass rate per level with its 95 % interval, the 5-level average, the goal
    // band and the floor; reward maps are left out.
    ChartLayout chart;
    char title[200];
    std::snprintf(title, sizeof title, "MAP PASS RATE PER LEVEL (SKILL %.2f, %d SEEDS A LEVEL, %d RUNS)",
                  sweep.skill, sweep.seeds, mapRuns);
    chart.title = title;
    chart.xLabel = "LEVEL";
    chart.yLabel = "PASS RATE";
    chart.xMin = sweep.from;
    // Gives the axis a width even for a single level: 7-7 is drawn from 7 to 8.
    chart.xMax = std::max(sweep.to, sweep.from + 1);
    const int span = sweep.to - sweep.from + 1;
    chart.xTick = span <= 12 ? 1 : span <= 30 ? 2 : span <= 60 ? 5 : span <= 150 ? 10 : span <= 300 ? 20 : 50;
    chart.yTick = 0.1;
    chart.yPercent = true;
    // Five pixels a level plus 200, within limits: 60 levels would give 500 and are raised to
    // 1200, 300 levels give 1700, and from 560 levels on it stays at 3000.
    chart.width = std::max(1200, std::min(3000, span * 5 + 200));
    Series goal;
    goal.name = "GOAL BAND";
    goal.colour = {150, 215, 150};
    goal.band = true;
    goal.edges = true;
    Series interval;
    interval.name = "95 % INTERVAL";
    interval.colour = {205, 215, 240};
    interval.band = true;
    Series rate;
    rate.name = "PASS RATE";
    rate.colour = {31, 119, 180};
    rate.markers = true;
    rate.line = false;
    Series average;
    average.name = "5-LEVEL AVERAGE";
    average.colour = {20, 20, 20};
    Series floor;
    floor.name = "FLOOR 25 %";
    floor.colour = {214, 39, 40};
    floor.dashed = true;
    // Each series gets one point per normal level that has usable runs, so the x values are the
    // same in all five. For the two bands, `y` is the lower edge and `high` the upper one.
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const double x = rates[i].level;
        double lo = 0, hi = 1;
        GoalBand(rates[i].level, lo, hi);
        goal.x.push_back(x);
        goal.y.push_back(lo);
        goal.high.push_back(hi);
        WilsonInterval(rates[i].passed, rates[i].n, lo, hi);
        interval.x.push_back(x);
        interval.y.push_back(lo);
        interval.high.push_back(hi);
        rate.x.push_back(x);
        rate.y.push_back(static_cast<double>(rates[i].passed) / rates[i].n);
        // The average of the five normal maps around this one.
        const std::size_t a = i >= 2 ? i - 2 : 0, b = std::min(rates.size(), i + 3);
        double sum = 0;
        for (std::size_t j = a; j < b; ++j) sum += static_cast<double>(rates[j].passed) / rates[j].n;
        average.x.push_back(x);
        average.y.push_back(sum / static_cast<double>(b - a));
        floor.x.push_back(x);
        floor.y.push_back(kFloor);
    }
    chart.series = {goal, interval, rate, average, floor};
    const bool png = WriteChartPng(chart, (outDir / "balance.png").string());

    // The second chart: the segment pass rate by layout type (solid) and by item kind (dashed),
    // per block of 10 levels.
    ChartLayout kindsChart;
    std::snprintf(title, sizeof title, "SEGMENT PASS RATE PER 10 LEVELS BY LAYOUT TYPE AND ITEM KIND (SKILL %.2f)",
                  sweep.skill);
    kindsChart.title = title;
    kindsChart.xLabel = "LEVEL (BLOCK OF 10, AT ITS MIDDLE)";
    kindsChart.yLabel = "PASS RATE";
    kindsChart.xMin = chart.xMin;
    kindsChart.xMax = chart.xMax;
    kindsChart.xTick = chart.xTick;
    kindsChart.yTick = 0.1;
    kindsChart.yPercent = true;
    kindsChart.width = chart.width;
    const Rgb palette[] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44}, {214, 39, 40}, {148, 103, 189},
                           {140, 86, 75},  {227, 119, 194}, {127, 127, 127}, {188, 189, 34}, {23, 190, 207}};
    // Shared by both loops below, so the item kinds go on where the layout types stopped; after
    // ten series the colours repeat.
    int colour = 0;
    for (const SpawnLayout& layout : SpawnLayouts::All()) {
        const int type = layout.type;
        Series s;
        s.name = LayoutName(layout);
        s.colour = palette[colour++ % 10];
        for (const auto& [block, m] : byLayout) {
            auto it = m.find(type);
            // The middle of the block: block 0 covers levels 1 to 10 and sits at 5.5, block 1 at
            // 15.5.
            s.x.push_back(block * 10 + 5.5);
            // Fewer than five judged segments give -1 in place of a rate. The point is still
            // added, so that `x` and `y` stay equally long.
            s.y.push_back(it != m.end() && it->second.n >= 5 ? it->second.Rate() : -1);
        }
        kindsChart.series.push_back(s);
    }
    for (const std::string& kind : kinds) {
        Series s;
        s.name = Upper(kind);
        s.colour = palette[colour++ % 10];
        s.dashed = true;
        for (const auto& [block, m] : byKind) {
            auto it = m.find(kind);
            s.x.push_back(block * 10 + 5.5);
            s.y.push_back(it != m.end() && it->second.n >= 5 ? it->second.Rate() : -1);
        }
        kindsChart.series.push_back(s);
    }
    const bool png2 = WriteChartPng(kindsChart, (outDir / "balance-kinds.png").string());

    int failures = 0;
    for (const auto& [segment, count] : failuresBySegment) failures += count;
    std::string shares;
    for (int segment = 0; segment < 3; ++segment) {
        char part[64];
        // Shares are of all failed normal maps: failures of 1, 2 and 1 give "25 %, 50 %, 25 %". A
        // segment without failures reads as 0, and with no failures at all the division is
        // skipped.
        std::snprintf(part, sizeof part, "%s%.0f %%", segment ? ", " : "",
                      failures ? 100.0 * failuresBySegment[segment] / failures : 0.0);
        shares += part;
    }
    std::printf(
        "balance: levels %d-%d, %d seeds, skill %.2f: %d of %d normal maps passed (%.0f %%; failures by "
        "segment %s), %d runs broken%s; %s%s\n",
        sweep.from, sweep.to, sweep.seeds, sweep.skill, mapsPassed, mapRuns,
        mapRuns ? 100.0 * mapsPassed / mapRuns : 0.0, shares.c_str(), broken,
        missing ? (" (" + std::to_string(missing) + " missing)").c_str() : "", (outDir / "balance.csv").lexically_normal().string().c_str(),
        png && png2 ? ", balance.png and balance-kinds.png" : " (a chart could not be written)");
    if (broken > 0) std::fprintf(stderr, "balance: %d broken runs: the report does not count\n", broken);
    // Success needs both charts written and no broken or missing run; balance.csv and the summary
    // are produced either way.
    return png && png2 && broken == 0 ? 0 : 1;
}

// Reads and checks every folder before writing anything. It returns 2 when the arguments or shards
// do not fit, 1 when the output cannot be written, and otherwise what Report returns.
int Merge(int argc, char** argv) {
    CLI::App cli{"Joins the runs of balance shards (made with --shard K/N) and makes the report"};
    std::string out = "balance";
    std::vector<std::string> shards;
    cli.add_option("--out", out, "Folder for the merged report")->capture_default_str();
    cli.add_option("shards", shards, "The shards' --out folders")->required()->type_name("DIR");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help exits with 0; every other parse error is turned into 2, like the
        // other input errors here.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    std::vector<RunRecord> runs;
    Sweep sweep;
    bool first = true;
    int shardCount = 0;
    std::set<int> shardsSeen;
    for (const std::string& dir : shards) {
        const nlohmann::json meta = nlohmann::json::parse(ReadText(fs::path(dir) / "shard.json"), nullptr, false);
        // contains() is false for anything but an object, so a list or a bare number is refused
        // here too.
        if (meta.is_discarded() || !meta.contains("levels") || !meta.contains("shard")) {
            std::fprintf(stderr, "balance merge: %s has no shard.json from a --shard run\n", dir.c_str());
            return 2;
        }
        Sweep s;
        s.from = meta["levels"][0].get<int>();
        s.to = meta["levels"][1].get<int>();
        s.seeds = meta.value("seeds", 0);
        s.skill = meta.value("skill", 0.0f);
        s.rewardPeriod = meta.value("rewardPeriod", 0);
        const int k = meta["shard"][0].get<int>(), n = meta["shard"][1].get<int>();
        // The first folder sets the sweep and the shard count that all the others must match.
        if (first) {
            sweep = s;
            shardCount = n;
            first = false;
        } else if (s.from != sweep.from || s.to != sweep.to || s.seeds != sweep.seeds ||
                   std::fabs(s.skill - sweep.skill) > 1e-6f || s.rewardPeriod != sweep.rewardPeriod ||
                   n != shardCount) {
            std::fprintf(stderr, "balance merge: %s is a shard of another sweep\n", dir.c_str());
            return 2;
        }
        // Checked by shard number, so the same shard is noticed even when it comes from two
        // different folders.
        if (!shardsSeen.insert(k).second) {
            std::fprintf(stderr, "balance merge: shard %d/%d is given twice (%s)\n", k, n, dir.c_str());
            return 2;
        }
        std::string error;
        // Each call appends to the same list, so `runs` ends up holding all the shards together.
        if (!ReadRuns(fs::path(dir) / "runs.csv", runs, error)) {
            std::fprintf(stderr, "balance merge: %s\n", error.c_str());
            return 2;
        }
    }
    // Every run of the sweep exactly once: a missing one is broken, a second copy is an error.
    std::set<std::pair<int, int>> have;
    for (const RunRecord& r : runs)
        if (!have.insert({r.level, r.index}).second) {
            std::fprintf(stderr, "balance merge: level %d run %d is in two shards\n", r.level, r.index);
            return 2;
        }
    // Walks the same levels and indexes that Main would play and counts those no shard delivered.
    // The merge still goes on; Report treats them as broken, so the result is 1.
    int missing = 0;
    for (int level = sweep.from; level <= sweep.to; ++level)
        if (sweep.Plays(level))
            for (int index = 1; index <= sweep.seeds; ++index) missing += have.count({level, index}) ? 0 : 1;
    if (missing) std::fprintf(stderr, "balance merge: %d runs of the sweep are in no shard given\n", missing);
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "balance merge: cannot make the folder %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    if (!WriteRuns(runs, fs::path(out) / "runs.csv")) {
        std::fprintf(stderr, "balance merge: cannot write %s\n", (fs::path(out) / "runs.csv").string().c_str());
        return 1;
    }
    return Report(runs, sweep, out, missing);
}

}  // namespace

// Runs a sweep, or Merge when the first argument says so, shifted by one so that "merge" takes the
// place of the program name. It returns 2 for a bad option, 1 for broken runs or output that
// cannot be written, and 0 otherwise. `self` is only the fallback for the path of the program to
// launch.
int Main(int argc, char** argv, const char* self) {
    if (argc > 1 && std::string(argv[1]) == "merge") return Merge(argc - 1, argv + 1);
    CLI::App cli{"Plays each level headless with several seeds and writes runs.csv, balance.csv and the charts"};
    std::string levels = "1-60", out = "balance", shard;
    int seeds = 8;
    float skill = 0.5f;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The numbers are taken as text, so that a value like "8x" reaches the checks below and gets
    // their message.
    std::string seedsText = std::to_string(seeds), skillText = "0.5", jobsText = std::to_string(jobs);
    cli.add_option("--levels", levels, "Levels to play, A-B")->type_name("A-B")->capture_default_str();
    cli.add_option("--seeds", seedsText, "Runs per level, 1 to 1000, each with its own seed")
        ->type_name("N")
        ->capture_default_str();
    cli.add_option("--skill", skillText, "The bot's skill, 0 to 1")->type_name("X")->capture_default_str();
    cli.add_option("--out", out, "Folder for the report and the runs")->type_name("DIR")->capture_default_str();
    cli.add_option("--jobs", jobsText, "Runs at once, 1 to 256 (default: one per core)")->type_name("N");
    cli.add_option("--shard", shard, "Play only shard K of N of the sweep (join them with `balance merge`)")
        ->type_name("K/N");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // The help request derives from ParseError, so its handler has to stand first, or help
        // would be reported as an error.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "balance: %s (pushrun balance --help lists the options)\n", e.what());
        return 2;
    }
    // The values in the style of the game's own options: the option, its value, what to give.
    const auto whole = [](const std::string& text, int lo, int hi, int& value) {
        // Only digits are allowed, which rules out signs and spaces, and at most nine of them, so
        // stoi cannot overflow an int.
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::stoi(text);
        return value >= lo && value <= hi;
    };
    if (!whole(seedsText, 1, 1000, seeds)) {
        std::fprintf(stderr, "balance: --seeds %s: give a whole number of seeds from 1 to 1000\n", seedsText.c_str());
        return 2;
    }
    if (!whole(jobsText, 1, 256, jobs)) {
        std::fprintf(stderr, "balance: --jobs %s: give a whole number of runs from 1 to 256\n", jobsText.c_str());
        return 2;
    }
    {
        char* end = nullptr;
        const double x = std::strtod(skillText.c_str(), &end);
        // strtod alone would also take "1e-1", "nan" or a sign, which the character check refuses;
        // the test of `*end` catches leftovers such as the second point in "0.5.1".
        if (skillText.empty() || skillText.find_first_not_of("0123456789.") != std::string::npos || *end ||
            x < 0 || x > 1) {
            std::fprintf(stderr, "balance: --skill %s: give a number from 0 to 1, such as 0.5\n", skillText.c_str());
            return 2;
        }
        skill = static_cast<float>(x);
    }
    Sweep sweep;
    sweep.seeds = seeds;
    sweep.skill = skill;
    if (!ParseRange(levels, sweep.from, sweep.to)) {
        std::fprintf(stderr, "balance: --levels %s: give a range of levels such as 1-60\n", levels.c_str());
        return 2;
    }
    // Without the option the sweep is shard 1 of 1, which selects every position.
    int shardK = 1, shardN = 1;
    if (!shard.empty() && !ParseShard(shard, shardK, shardN)) {
        std::fprintf(stderr, "balance: --shard \"%s\" is not K/N with 1 <= K <= N, like 3/8\n", shard.c_str());
        return 2;
    }
    std::error_code ec;
    // The children run the very program that is running now, whatever the working directory is.
    // When the link cannot be resolved the path is empty and `self` is used.
    const std::string exe = fs::canonical("/proc/self/exe", ec).string();
    const std::string program = exe.empty() ? std::string(self) : exe;
    const fs::path outDir(out);
    fs::create_directories(outDir / "runs", ec);
    if (ec) {
        std::fprintf(stderr, "balance: cannot make the folder %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }

    sweep.rewardPeriod = RewardPeriod(fs::path(program).parent_path() / "resources");
    std::vector<Job> jobsList;
    long position = 0;
    for (int level = sweep.from; level <= sweep.to; ++level)
        for (int index = 1; index <= seeds; ++index, ++position) {
            // The position also advances over levels that are not played, so a run's shard depends
            // only on the range, the seeds and N. Shard 3/8 takes positions 2, 10, 18 and so on,
            // and the N shards together cover each played run exactly once.
            if (!sweep.Plays(level) || position % shardN != shardK - 1) continue;
            Job j;
            j.record.level = level;
            j.record.index = index;
            j.record.seed = RunSeed(level, index);
            j.dir = outDir / "runs" / ("L" + std::to_string(level) + "_S" + std::to_string(index));
            // Removes what an earlier sweep left in the folder, so an old status.json cannot be
            // taken for the result of this run.
            fs::remove_all(j.dir, ec);
            jobsList.push_back(j);
        }
    std::size_t next = 0;
    int running = 0, finished = 0;
    const int total = static_cast<int>(jobsList.size());
    Progress(0, total);
    std::map<pid_t, std::size_t> byPid;
    while (finished < total) {
        // Fills the free places. The list no longer grows from here on, so the stored positions
        // and the references into it stay valid.
        while (running < jobs && next < jobsList.size()) {
            Job& j = jobsList[next];
            j.pid = Launch(program, j, skill);
            // Without a child there is nothing to wait for, so the run is judged at once and is
            // never counted as running.
            if (j.pid < 0) {
                j.done = true;
                JudgeRun(j.record, false, "", "");
                ++finished;
            } else {
                byPid[j.pid] = next;
                ++running;
            }
            ++next;
        }
        int status = 0;
        // Blocks until any child ends. It fails when no child is left, for instance after the last
        // launches all failed, and the loop then stops.
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = byPid.find(pid);
        if (it == byPid.end()) continue;
        Job& j = jobsList[it->second];
        byPid.erase(it);
        j.done = true;
        // A child killed by a signal did not exit by itself and counts as failed. Both files are
        // read only now, after the child has ended and stopped writing them.
        JudgeRun(j.record, WIFEXITED(status) && WEXITSTATUS(status) == 0, ReadText(j.dir / "status.json"),
                 ReadText(j.dir / "run.log"));
        --running;
        ++finished;
        Progress(finished, total);
    }
    std::fprintf(stderr, "\n");
    std::vector<RunRecord> runs;
    for (Job& j : jobsList) {
        // Runs still open because waiting failed are recorded as broken, so runs.csv has an entry
        // for each job.
        if (!j.done) JudgeRun(j.record, false, "", "");
        runs.push_back(j.record);
    }
    if (!WriteRuns(runs, outDir / "runs.csv")) {
        std::fprintf(stderr, "balance: cannot write %s\n", (outDir / "runs.csv").string().c_str());
        return 1;
    }
    // Asking for a shard, even 1/1, leaves out the report and its charts: rates from part of the
    // runs are made only after Merge has joined them. Broken runs still make the exit code 1.
    if (!shard.empty()) {
        WriteSweep(sweep, shardK, shardN, outDir / "shard.json");
        int broken = 0;
        for (const RunRecord& r : runs) broken += r.broken.empty() ? 0 : 1;
        std::printf("balance: shard %d/%d of levels %d-%d, %d seeds: %d runs (%d broken) in %s\n", shardK, shardN,
                    sweep.from, sweep.to, seeds, total, broken, (outDir / "runs.csv").string().c_str());
        return broken == 0 ? 0 : 1;
    }
    return Report(runs, sweep, outDir, 0);
}

}  // namespace balance
