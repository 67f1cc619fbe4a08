// pushrun-soak: long runs of the built game from outside (see Soak.h for what is checked).
//
//   pushrun-soak maps   [--maps 300] [--per-run 300] [--seed 1]   the bot plays, ads accepted
//   pushrun-soak faults [--maps 100] [--per-run 5] [--seed 1]     ads and dev server failing at random
//   pushrun-soak crash  [--kills 1000] [--max-seconds 4] [--seed 1]   SIGKILL at random moments
// Common: --bin DIR (pushrun and pushrun-devserver; default: this program's folder), --work DIR
// (kept; default: a new folder under the temporary folder). Exit code 0 when every check held.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "Soak.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    CLI::App cli{"Soak runs of the built game: many maps, failing services, kills at random moments."};
    cli.require_subcommand(1);
    cli.fallthrough();  // the common options may also follow the subcommand
    std::string bin, work;
    int maps = 0, perRun = 0, kills = 1000;
    double maxSeconds = 4;
    std::uint64_t seed = 1;
    cli.add_option("--bin", bin, "Folder of pushrun and pushrun-devserver (default: this program's)");
    cli.add_option("--work", work, "Working folder, kept afterwards (default: a new temporary one)");
    cli.add_option("--seed", seed, "Seed of the runs and of the faults");
    auto* mapsCmd = cli.add_subcommand("maps", "The bot plays N maps with ads accepted");
    auto* faultsCmd = cli.add_subcommand("faults", "N maps with the ad stand-in and the dev server failing");
    auto* crashCmd = cli.add_subcommand("crash", "Kill the game N times at random moments");
    for (auto* c : {mapsCmd, faultsCmd}) {
        c->add_option("--maps", maps, "Maps in all");
        c->add_option("--per-run", perRun, "Maps per run of the game (the data folder is kept between runs)");
    }
    crashCmd->add_option("--kills", kills, "Kills in all");
    crashCmd->add_option("--max-seconds", maxSeconds, "Longest wait before a kill");
    CLI11_PARSE(cli, argc, argv);

    if (bin.empty()) bin = fs::canonical("/proc/self/exe").parent_path().string();
    if (work.empty()) {
        std::string pattern = (fs::temp_directory_path() / "pushrun-soak-XXXXXX").string();
        work = ::mkdtemp(pattern.data());
    }
    fs::create_directories(work);
    std::printf("pushrun-soak: game from %s, working folder %s\n", bin.c_str(), work.c_str());
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    soak::SoakReport r;
    if (mapsCmd->parsed()) {
        r = soak::SoakMaps(bin, work, maps > 0 ? maps : 300, perRun > 0 ? perRun : 300, seed, stdout);
    } else if (faultsCmd->parsed()) {
        r = soak::SoakFaults(bin, work, maps > 0 ? maps : 100, perRun > 0 ? perRun : 5, seed, stdout);
    } else {
        r = soak::CrashTest(bin, work, kills, maxSeconds, seed, stdout);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "summary: %d runs, %d maps, %d kills, %d rewarded videos paid out, %d rewards paid, level %d -> %d, "
        "%d stale temporary files, %d unexpected ends of the dev server, %.0f s, %zu problems\n",
        r.runs, r.maps, r.kills, r.rewarded, r.paid, r.firstLevel, r.lastLevel, r.staleTemporaries,
        r.serverEnds, seconds, r.problems.size());
    if (r.kills > 0)
        std::printf("kills inside a write: %d of the save file, %d of the stored settings\n",
                    r.interruptedSaves, r.interruptedSettings);
    for (const std::string& p : r.problems) std::printf("PROBLEM: %s\n", p.c_str());
    return r.problems.empty() ? 0 : 1;
}
