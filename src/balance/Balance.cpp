#include "balance/Balance.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "balance/Chart.h"

namespace balance {
namespace {

namespace fs = std::filesystem;

struct Run {
    int level = 0;
    int seed = 0;
    fs::path dir;
    pid_t pid = -1;
    bool done = false;
    bool ok = false;
};

struct SegmentStats {
    int reached = 0, passed = 0;
    double offered = 0, scored = 0;
    int target = 0;
    std::map<int, int> layouts;  // layout type -> times seen
};

struct LevelStats {
    int runs = 0, completed = 0, broken = 0;
    std::map<int, SegmentStats> segments;
};

// A reward map has one segment and no target: every run passes it, so the chart leaves it out
// (its 100 % would hide the curve of the maps around it).
bool RewardMap(const LevelStats& ls) {
    return ls.segments.size() == 1 && ls.segments.begin()->second.target == 0;
}

bool ParseRange(const std::string& text, int& from, int& to) {
    const auto dash = text.find('-');
    try {
        from = std::stoi(text.substr(0, dash));
        to = dash == std::string::npos ? from : std::stoi(text.substr(dash + 1));
    } catch (...) {
        return false;
    }
    return from >= 1 && to >= from;
}

// The runs measure the shipped table with the built-in configuration: they ask an address where
// nothing listens, so a dev server that happens to run on this machine cannot change them.
constexpr const char* kOffline = "http://127.0.0.1:9/offline/{0}/GameConfig.json?t={1}";

pid_t Launch(const std::string& exe, const Run& run, float skill) {
    fs::create_directories(run.dir);
    // The level to play comes from the save file the run starts with.
    std::ofstream(run.dir / "save.json") << nlohmann::json{{"CurrentLevel", run.level}, {"Gold", 0}}.dump();
    std::vector<std::string> args = {exe,
                                     "--headless",
                                     "--autoplay",
                                     "--maps",
                                     "1",
                                     "--frames",
                                     "60000",
                                     "--seed",
                                     std::to_string(run.seed),
                                     "--bot-skill",
                                     std::to_string(skill),
                                     "--data-dir",
                                     run.dir.string(),
                                     "--status-file",
                                     (run.dir / "status.json").string(),
                                     "--config-url",
                                     kOffline};
    const std::string log = (run.dir / "run.log").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

void Progress(int done, int total) {
    const int width = 40;
    const int filled = total > 0 ? done * width / total : width;
    std::fprintf(stderr, "\r[%s%s] %d/%d runs", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, total);
    std::fflush(stderr);
}

void Collect(const Run& run, LevelStats& stats) {
    ++stats.runs;
    std::ifstream in(run.dir / "status.json");
    nlohmann::json status = nlohmann::json::parse(in, nullptr, false);
    if (!run.ok || status.is_discarded() || !status.contains("autoplay")) {
        ++stats.broken;
        return;
    }
    const nlohmann::json& bot = status["autoplay"];
    if (bot.value("mapsCompleted", 0) > 0) ++stats.completed;
    for (const nlohmann::json& s : bot.value("segments", nlohmann::json::array())) {
        if (s.value("level", 0) != run.level) continue;
        SegmentStats& seg = stats.segments[s.value("segment", 0)];
        ++seg.reached;
        if (s.value("passed", false)) ++seg.passed;
        seg.offered += s.value("offered", 0);
        seg.scored += s.value("scored", 0);
        seg.target = s.value("target", 0);
        ++seg.layouts[s.value("layout", -1)];
    }
}

int MostCommon(const std::map<int, int>& counts) {
    int best = -1, n = -1;
    for (const auto& [k, v] : counts)
        if (v > n) {
            best = k;
            n = v;
        }
    return best;
}

}  // namespace

int Main(int argc, char** argv, const char* self) {
    CLI::App cli{"Plays each level headless with several seeds and writes balance.csv and balance.png"};
    std::string levels = "1-60", out = "balance";
    int seeds = 8;
    float skill = 0.5f;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string seedsText = std::to_string(seeds), skillText = "0.5", jobsText = std::to_string(jobs);
    cli.add_option("--levels", levels, "Levels to play, A-B")->type_name("A-B")->capture_default_str();
    cli.add_option("--seeds", seedsText, "Seeds per level, 1 to 1000")->type_name("N")->capture_default_str();
    cli.add_option("--skill", skillText, "The bot's skill, 0 to 1")->type_name("X")->capture_default_str();
    cli.add_option("--out", out, "Folder for balance.csv, balance.png and the runs")
        ->type_name("DIR")
        ->capture_default_str();
    cli.add_option("--jobs", jobsText, "Runs at once, 1 to 256 (default: one per core)")->type_name("N");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "balance: %s (pushrun balance --help lists the options)\n", e.what());
        return 2;
    }
    // The values in the style of the game's own options: the option, its value, what to give.
    const auto whole = [](const std::string& text, int lo, int hi, int& value) {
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
        if (skillText.empty() || skillText.find_first_not_of("0123456789.") != std::string::npos || *end ||
            x < 0 || x > 1) {
            std::fprintf(stderr, "balance: --skill %s: give a number from 0 to 1, such as 0.5\n", skillText.c_str());
            return 2;
        }
        skill = static_cast<float>(x);
    }
    int from = 0, to = 0;
    if (!ParseRange(levels, from, to)) {
        std::fprintf(stderr, "balance: --levels %s: give a range of levels such as 1-60\n", levels.c_str());
        return 2;
    }
    std::error_code ec;
    const std::string exe = fs::canonical("/proc/self/exe", ec).string();
    const fs::path outDir(out);
    fs::create_directories(outDir / "runs", ec);
    if (ec) {
        std::fprintf(stderr, "balance: cannot make the folder %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }

    std::vector<Run> runs;
    for (int level = from; level <= to; ++level)
        for (int seed = 1; seed <= seeds; ++seed) {
            Run r;
            r.level = level;
            r.seed = seed;
            r.dir = outDir / "runs" / ("L" + std::to_string(level) + "_S" + std::to_string(seed));
            fs::remove_all(r.dir, ec);
            runs.push_back(r);
        }
    const std::string program = exe.empty() ? std::string(self) : exe;
    std::size_t next = 0;
    int running = 0, finished = 0;
    const int total = static_cast<int>(runs.size());
    Progress(0, total);
    while (finished < total) {
        while (running < jobs && next < runs.size()) {
            runs[next].pid = Launch(program, runs[next], skill);
            if (runs[next].pid < 0) {
                runs[next].done = true;
                ++finished;
            } else {
                ++running;
            }
            ++next;
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        for (Run& r : runs)
            if (r.pid == pid && !r.done) {
                r.done = true;
                r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                --running;
                ++finished;
                Progress(finished, total);
            }
    }
    std::fprintf(stderr, "\n");

    std::map<int, LevelStats> stats;
    for (const Run& r : runs) Collect(r, stats[r.level]);

    std::ofstream csv(outDir / "balance.csv");
    csv << "level,segment,layout_type,target,items_offered,items_scored,pass_rate\n";
    char line[256];
    int broken = 0, mapsPassed = 0, mapRuns = 0;
    for (const auto& [level, ls] : stats) {
        broken += ls.broken;
        int targetSum = 0;
        double offeredSum = 0, scoredSum = 0;
        for (const auto& [index, seg] : ls.segments) {
            const double n = std::max(1, seg.reached);
            std::snprintf(line, sizeof line, "%d,%d,%d,%d,%.2f,%.2f,%.3f\n", level, index,
                          MostCommon(seg.layouts), seg.target, seg.offered / n, seg.scored / n,
                          seg.reached ? seg.passed / n : 0.0);
            csv << line;
            targetSum += seg.target;
            offeredSum += seg.offered / n;
            scoredSum += seg.scored / n;
        }
        const int valid = ls.runs - ls.broken;
        std::snprintf(line, sizeof line, "%d,map,,%d,%.2f,%.2f,%.3f\n", level, targetSum, offeredSum,
                      scoredSum, valid > 0 ? static_cast<double>(ls.completed) / valid : 0.0);
        csv << line;
        mapsPassed += ls.completed;
        mapRuns += valid;
    }
    csv.close();

    // The chart: pass rate per level of each segment position and of the map, with the target;
    // reward maps are left out.
    ChartLayout chart;
    chart.title = "PASS RATE PER LEVEL (SKILL " + std::to_string(skill).substr(0, 4) + ", " +
                  std::to_string(seeds) + " SEEDS)";
    chart.xLabel = "LEVEL";
    chart.yLabel = "PASS RATE";
    chart.xMin = from;
    chart.xMax = std::max(to, from + 1);
    const int span = to - from + 1;
    chart.xTick = span <= 12 ? 1 : span <= 30 ? 2 : span <= 60 ? 5 : 10;
    chart.yMin = 0;
    chart.yMax = 1;
    chart.yTick = 0.1;
    chart.yPercent = true;
    const Rgb colours[] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44}};
    for (int index = 0; index < 3; ++index) {
        Series s;
        s.name = "SEGMENT " + std::to_string(index + 1);
        s.colour = colours[index];
        for (const auto& [level, ls] : stats) {
            if (RewardMap(ls)) continue;
            auto it = ls.segments.find(index);
            s.x.push_back(level);
            s.y.push_back(it != ls.segments.end() && it->second.reached
                              ? double(it->second.passed) / it->second.reached
                              : -1);
        }
        chart.series.push_back(s);
    }
    Series map;
    map.name = "WHOLE MAP";
    map.colour = {20, 20, 20};
    Series target;
    target.name = "TARGET (MAP)";
    target.colour = {214, 39, 40};
    target.dashed = true;
    for (const auto& [level, ls] : stats) {
        if (RewardMap(ls)) continue;
        const int valid = ls.runs - ls.broken;
        map.x.push_back(level);
        map.y.push_back(valid > 0 ? double(ls.completed) / valid : -1);
        // The wanted curve: 95 % or more on maps 1 to 3, falling smoothly to 50 % at level 50 and
        // staying above 20 % up to level 100.
        double t = 0.97;
        if (level > 3) t = 0.97 - (0.97 - 0.5) * std::min(1.0, (level - 3) / 47.0);
        if (level > 50) t = std::max(0.3, 0.5 - 0.2 * (level - 50) / 50.0);
        target.x.push_back(level);
        target.y.push_back(t);
    }
    chart.series.push_back(map);
    chart.series.push_back(target);
    const bool png = WriteChartPng(chart, (outDir / "balance.png").string());

    std::printf(
        "balance: levels %d-%d, %d seeds, skill %.2f: %d of %d maps passed (%.0f %%), %d runs broken; "
        "%s%s\n",
        from, to, seeds, skill, mapsPassed, mapRuns, mapRuns ? 100.0 * mapsPassed / mapRuns : 0.0, broken,
        (outDir / "balance.csv").lexically_normal().string().c_str(),
        png ? " and balance.png" : " (balance.png could not be written)");
    return png && broken == 0 ? 0 : 1;
}

}  // namespace balance
