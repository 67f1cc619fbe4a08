// What a newcomer meets when starting the built programs: the checks of the resources, the
// language, the seed of a launch, a quiet terminal with a complete log file, a run without a
// display, the dev server started anywhere, the ads without a configuration, and the scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProcessSupport.h"

using namespace apptest;

namespace {

// Starts the built game, the dev server and the shell scripts as child processes and judges them
// by exit code, captured output and the files they leave behind. The tests share no state: each
// makes its own TempDir, declared before the Process objects that use it, so a child still running
// is killed before its folder is removed. Damaged resource folders come from ResourcesWith, and
// direct game runs that are expected to play get kOffline as their configuration address. Files
// and output are read after Wait, when the child can no longer add to them.
const fs::path kResources = fs::path(PUSHRUN_SOURCE_DIR) / "resources";
// An address where nothing listens: no dev server on this machine can change a run.
const std::string kOffline = "http://127.0.0.1:9/offline/{0}?t={1}";

// A resources folder like the game's, with `replaced` (a path under it) written as `text`, or left
// out when `text` is empty. The rest are links to the game's own files.
fs::path ResourcesWith(const fs::path& dir, const std::string& replaced, const std::string& text) {
    // Folders on the way to the replaced file become real folders and the others a single link, so
    // nothing large is copied. For "Lang/en.json" only Lang is made new and its other files are
    // linked one by one.
    for (const auto& top : fs::directory_iterator(kResources)) {
        const std::string name = top.path().filename().string();
        // rfind with position 0 is a prefix test: "Levels/LevelTable.json" matches "Levels/" at 0,
        // while "JSON/" gives npos. The added slash keeps a folder named "Level" from matching as
        // well.
        if (replaced.rfind(name + "/", 0) != 0) {
            // TempDir's remove_all deletes a link without following it, so the game's own folder
            // survives the cleanup.
            fs::create_directory_symlink(top.path(), dir / name);
            continue;
        }
        fs::create_directories(dir / name);
        // The comparison goes one level down, so `replaced` has to be a folder and a file name,
        // nothing deeper. The replaced file gets no link here.
        for (const auto& inner : fs::directory_iterator(top.path()))
            if (name + "/" + inner.path().filename().string() != replaced)
                fs::create_symlink(inner.path(), dir / name / inner.path().filename());
    }
    // Since no link was made for this name, the stream creates a new file; through a link it would
    // overwrite the game's own. The temporary stream closes at the end of the statement, so the
    // text is on disk before a child reads it. An empty `text` means a missing file, so a file of
    // zero bytes cannot be asked for.
    if (!text.empty()) std::ofstream(dir / replaced) << text;
    return dir;
}

// Splits at newlines and drops empty lines, so "a\n\nb" gives two entries. A last line without a
// newline still counts.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace

TEST(NewcomerTest, EveryResourceTheGameCannotPlayWithoutIsCheckedAtStartAndAMissingLanguageOnlyWarns) {
    struct Case {
        std::string file, text, says;
    };
    // The rows cover three kinds of damage: a missing file (empty text), text that does not parse,
    // such as the list cut off after "[", and JSON that parses but has the wrong content, such as
    // an empty level list or an array in place of the catalogue's object.
    const std::vector<Case> cases = {
        {"Levels/LevelTable.json", "", "has no Levels/LevelTable.json"},
        {"Levels/LevelTable.json", "{\"levelInfos\": [", "has a broken Levels/LevelTable.json"},
        {"Levels/LevelTable.json", "{\"levelInfos\": []}", "has a broken Levels/LevelTable.json (no \"levelInfos\""},
        {"JSON/Catalogue.json", "", "has no JSON/Catalogue.json"},
        {"JSON/Catalogue.json", "[1, 2]", "has a broken JSON/Catalogue.json"},
        {"Configs/AppConfig.json", "not json", "has a broken Configs/AppConfig.json"},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        // The temporary folder itself serves as the resources folder, so the data folder and
        // out.txt lie beside the links.
        const fs::path res = ResourcesWith(tmp.path, c.file, c.text);
        Process run(kGame, {"--headless", "--frames", "1", "--data-dir", (tmp.path / "data").string(), "--resources",
                            res.string()},
                    tmp.path / "out.txt");
        EXPECT_EQ(run.Wait(), 2) << c.file << " " << run.Output();
        const std::string out = run.Output();
        // Exactly one error: the start has to end at the first broken file and not go on to report
        // what follows from it.
        EXPECT_EQ(Count(out, "[error]"), 1) << out;
        EXPECT_NE(out.find("--resources " + res.string() + ": " + c.says), std::string::npos) << out;
    }
    // Without the English texts the game still plays (the keys show); it says so.
    TempDir tmp;
    const fs::path res = ResourcesWith(tmp.path, "Lang/en.json", "");
    // --lang en makes the missing file the one this run needs, whatever language the environment
    // names. The 30 frames show that play goes on past the start.
    Process run(kGame, {"--headless", "--frames", "30", "--lang", "en", "--data-dir", (tmp.path / "data").string(),
                        "--resources", res.string(), "--config-url", kOffline},
                tmp.path / "out.txt");
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    EXPECT_NE(run.Output().find("[warning]"), std::string::npos) << run.Output();
    EXPECT_NE(run.Output().find("pushrun stopped after 30 frames"), std::string::npos) << run.Output();
}

TEST(NewcomerTest, TheLanguageComesFromLangOrElseFromTheEnvironment) {
    struct Case {
        std::vector<std::string> args;
        std::string env;  // LANG
        std::string lang;
    };
    // The first two rows leave the choice to the environment. The last two set the option against
    // it in both directions, so neither language can win merely by being the default.
    const std::vector<Case> cases = {
        {{}, "en_US.UTF-8", "en"},
        {{}, "zh_CN.UTF-8", "cn"},
        {{"--lang", "cn"}, "en_US.UTF-8", "cn"},
        {{"--lang", "en"}, "zh_CN.UTF-8", "en"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps anything an earlier run saved from deciding the
        // language.
        TempDir tmp;
        // The recording keeps the language the run played in.
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", (tmp.path / "data").string(),
                                         "--record", (tmp.path / "run.json").string(), "--config-url", kOffline};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Process removes variables given as empty, so of these four only LANG is left to name a
        // language, whatever the machine running the tests has set.
        Process run(kGame, args, tmp.path / "out.txt",
                    {{"LANG", c.env}, {"LC_ALL", ""}, {"LC_TIME", ""}, {"PUSHRUN_CULTURE", ""}});
        // The recording is parsed next, and parse throws on the empty text that ReadFile gives for
        // a missing file, so a failed run has to end the test here.
        ASSERT_EQ(run.Wait(), 0) << run.Output();
        const auto recording = nlohmann::json::parse(ReadFile(tmp.path / "run.json"));
        EXPECT_EQ(recording["options"]["lang"], c.lang) << c.env << " " << run.Output();
    }
}

TEST(NewcomerTest, ALaunchWithoutSeedDrawsItsSeedFromTheClockAndLogsItWhileSeedStaysExact) {
    TempDir tmp;
    // A set drops duplicates, so three entries at the end mean three different seeds.
    std::set<std::string> seeds;
    // The launches share one data folder, so this also shows that nothing saved there fixes the
    // seed of the next launch.
    for (int i = 0; i < 3; ++i) {
        const fs::path status = tmp.path / "status.json";
        Process run(kGame,
                    {"--headless", "--frames", "1", "--data-dir", (tmp.path / "data").string(), "--status-file",
                     status.string(), "--config-url", kOffline},
                    tmp.path / "out.txt");
        ASSERT_EQ(run.Wait(), 0) << run.Output();
        std::smatch m;
        // The match results hold iterators into the searched string, so the output needs a
        // variable that lives as long as `m`.
        const std::string out = run.Output();
        ASSERT_TRUE(std::regex_search(out, m, std::regex("seed ([0-9]+) from the clock"))) << out;
        // Both sides are read as unsigned 64-bit numbers, because a seed may use that whole range.
        // This ties the seed in the log to the one in the status file.
        EXPECT_EQ(nlohmann::json::parse(ReadFile(status))["seed"].get<std::uint64_t>(), std::stoull(m[1].str()));
        seeds.insert(m[1].str());
    }
    EXPECT_EQ(seeds.size(), 3u) << "three launches drew the same seed";

    // A seed given is the seed used, and the run it gives is the same each time.
    std::string status[2];
    for (int i = 0; i < 2; ++i) {
        // Separate folders, seeded0 and seeded1, let both runs begin without saved progress; in a
        // shared one the second would go on from the first.
        const fs::path data = tmp.path / ("seeded" + std::to_string(i));
        Process run(kGame,
                    {"--headless", "--autoplay", "--maps", "1", "--seed", "42", "--data-dir", data.string(),
                     "--status-file", (data / "status.json").string(), "--config-url", kOffline},
                    tmp.path / "out.txt");
        ASSERT_EQ(run.Wait(), 0) << run.Output();
        EXPECT_NE(run.Output().find("seed 42, data folder"), std::string::npos) << run.Output();
        status[i] = ReadFile(data / "status.json");
    }
    // Two missing files would both read as empty text and compare equal, so the content is checked
    // first.
    EXPECT_FALSE(status[0].empty());
    // The files are compared byte for byte, so a status field that varies between runs, such as a
    // time of day or the data folder, would fail here.
    EXPECT_EQ(status[0], status[1]);
}

TEST(NewcomerTest, TheTerminalShowsWarningsErrorsAndAMapLineAndTheLogFileKeepsEverything) {
    TempDir tmp;
    const fs::path data = tmp.path / "data";
    const std::vector<std::string> args = {"--headless", "--autoplay", "--maps", "1", "--seed", "3",
                                           "--data-dir", data.string(), "--config-url", kOffline};
    Process quiet(kGame, args, tmp.path / "quiet.txt");
    ASSERT_EQ(quiet.Wait(), 0) << quiet.Output();
    const std::string out = quiet.Output();
    // The log is kept in memory now because the verbose run below uses the same data folder and
    // puts its own log in this place.
    const std::string log = ReadFile(data / "pushrun.log");
    EXPECT_EQ(Count(out, "map 1: level 1 passed"), 1) << out;
    EXPECT_NE(out.find("starting ("), std::string::npos) << out;
    EXPECT_NE(LastLine(out).find("pushrun stopped after"), std::string::npos) << out;
    // Each phrase has to be missing from the terminal and present in the log. The second half
    // matters: without it a message that was reworded or dropped would pass as silence.
    for (const char* chatter : {"Create singleton object", "trackEvent", "autoplay: ", "config url:"}) {
        EXPECT_EQ(out.find(chatter), std::string::npos) << chatter << "\n" << out;
        EXPECT_NE(log.find(chatter), std::string::npos) << chatter << " is not in the log file";
    }
    // Every info line is the run's own; the download retries show once.
    for (const std::string& line : Lines(out)) {
        // Only info lines are held to the two allowed beginnings. The closing bracket in the
        // search text ties "pushrun" or "map" to the start of the message, so the words further
        // along do not count.
        if (line.find("[info]") == std::string::npos) continue;
        EXPECT_TRUE(line.find("] pushrun ") != std::string::npos || line.find("] map ") != std::string::npos) << line;
    }
    EXPECT_LE(Count(out, "config: retrying"), 1) << out;
    // Nothing answers at kOffline, so downloads are retried. More than one retry in the log proves
    // that the terminal had repeats to hold back.
    EXPECT_GT(Count(log, "config: retrying"), 1);
    EXPECT_LT(Lines(out).size(), 12u) << out;

    // A second run keeps the first one's log beside its own; --verbose shows everything.
    Process verbose(kGame, [&] {
        // `args` is const, so the flag goes on a copy; apart from --verbose the two runs are asked
        // for the same thing.
        auto a = args;
        a.push_back("--verbose");
        return a;
    }(), tmp.path / "verbose.txt");
    ASSERT_EQ(verbose.Wait(), 0) << verbose.Output();
    EXPECT_NE(verbose.Output().find("autoplay: map completed"), std::string::npos);
    // Compared with the text read after the first run, so the older log has to be kept whole and
    // unchanged.
    EXPECT_EQ(ReadFile(data / "pushrun.previous.log"), log);
}

TEST(NewcomerTest, WithoutADisplayTheGameRunsWithoutAWindowOrStopsWhenOneWasAskedFor) {
    TempDir tmp;
    // Empty values remove the variables. SDL_VIDEODRIVER goes too, because a driver such as
    // "offscreen" set on the test machine could give a window without a display.
    const std::map<std::string, std::string> noDisplay = {
        {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    // --headless is left out on purpose: the program has to find out for itself that there is no
    // display.
    const std::vector<std::string> base = {"--frames", "5", "--data-dir", (tmp.path / "data").string(),
                                           "--config-url", kOffline};
    Process plain(kGame, base, tmp.path / "out.txt", noDisplay);
    EXPECT_EQ(plain.Wait(), 0) << plain.Output();
    EXPECT_NE(plain.Output().find("no display: running without a window"), std::string::npos) << plain.Output();
    EXPECT_NE(plain.Output().find("starting (headless"), std::string::npos) << plain.Output();

    // Both options make sense only with a window, so the run is refused instead of falling back as
    // the plain one did. The first element spells out its type because the list's type cannot be
    // deduced from bare braces alone.
    for (const std::vector<std::string>& asked :
         {std::vector<std::string>{"--portrait"}, {"--screenshot", (tmp.path / "s.png").string()}}) {
        auto args = base;
        args.insert(args.end(), asked.begin(), asked.end());
        Process run(kGame, args, tmp.path / "out.txt", noDisplay);
        EXPECT_EQ(run.Wait(), 2) << run.Output();
        EXPECT_NE(run.Output().find("no display: " + asked[0] + " needs a window"), std::string::npos)
            << run.Output();
    }
}

TEST(NewcomerTest, AReviveWithoutTheRemoteConfigurationSaysWhyNoAdCanBeShown) {
    TempDir tmp;
    // The autoplay options bring the run to a point where an ad is wanted, and kOffline keeps the
    // configuration from loading. The run still has to end with 0, since a missing ad is explained
    // and is not a failure.
    Process run(kGame,
                {"--headless", "--autoplay", "--maps", "2", "--autoplay-fail", "1", "--autoplay-ads", "accept",
                 "--seed", "5", "--data-dir", (tmp.path / "data").string(), "--config-url", kOffline},
                tmp.path / "out.txt");
    ASSERT_EQ(run.Wait(), 0) << run.Output();
    EXPECT_NE(run.Output().find("no ad can be shown: the remote configuration is not loaded"), std::string::npos)
        << run.Output();
}

TEST(NewcomerTest, TheDevServerServesTheGamesResourcesFromAnyFolderAndStopsOnPathsThatNameNothing) {
    TempDir tmp;
    const std::string server = kBin + "/pushrun-devserver";
    // HOME points into the temporary folder and XDG_DATA_HOME is removed, so defaults built from
    // them stay out of the user's real folders.
    const std::map<std::string, std::string> home = {{"HOME", tmp.path.string()}, {"XDG_DATA_HOME", ""}};
    {
        // Started from a folder without resources/: it serves the installed ones.
        Process run("/bin/sh", {"-c", "cd / && exec " + server + " --port 0 --log " + (tmp.path / "log").string()},
                    tmp.path / "out.txt", home);
        // The signal waits until the server listens; sent too early it could end the process at
        // once, and Wait would give 143 (128 + 15) instead of 0. The shell's exec matters as well:
        // the server takes over the shell's process id, so the signal reaches it directly.
        ASSERT_TRUE(run.WaitFor("listening on http://127.0.0.1:")) << run.Output();
        run.Signal(SIGTERM);
        EXPECT_EQ(run.Wait(), 0) << run.Output();
        EXPECT_EQ(run.Output().find("[warning]"), std::string::npos) << run.Output();
        const std::string log = ReadFile(tmp.path / "log");
        EXPECT_NE(log.find("(resources " + kBin + "/resources,"), std::string::npos) << log;
    }
    // The rows tell a path that does not exist from a folder that exists but lacks the needed
    // file. The last one repeats --port after the valid 0 added in the loop, and the bad value
    // still has to be noticed.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--resources", (tmp.path / "missing").string()}, "--resources " + (tmp.path / "missing").string()},
        {{"--resources", tmp.path.string()}, "has no Configs/AppConfig.json"},
        {{"--answers", (tmp.path / "missing.json").string()}, "--answers " + (tmp.path / "missing.json").string()},
        {{"--web", (tmp.path / "missing").string()}, "--web "},
        {{"--port", "x"}, "--port"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--port", "0", "--log", (tmp.path / "log").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Process run(server, args, tmp.path / "out.txt", home);
        // A server that accepted the bad value would run until a signal came, so a regression here
        // shows as a test that hangs in Wait, not as a wrong exit code.
        EXPECT_EQ(run.Wait(), 2) << run.Output();
        EXPECT_NE(run.Output().find(c.says), std::string::npos) << run.Output();
        EXPECT_EQ(run.Output().find("listening"), std::string::npos) << run.Output();
    }
}

TEST(NewcomerTest, SoakTakesMapsAndTheBalanceCommandNamesItsFilesPlainly) {
    TempDir tmp;
    // The script is handed to bash as an argument, so it does not need its executable bit. The two
    // variables point it at the built programs and keep its work files in the temporary folder.
    Process soak("/bin/bash",
                 {std::string(PUSHRUN_SOURCE_DIR) + "/scripts/soak", "maps", "--maps", "1"},
                 tmp.path / "soak.txt",
                 {{"PUSHRUN_SOAK_BIN", kBin}, {"PUSHRUN_SOAK_WORK", (tmp.path / "soak").string()}});
    EXPECT_EQ(soak.Wait(), 0) << soak.Output();
    EXPECT_NE(soak.Output().find("summary: 1 runs, 1 maps"), std::string::npos) << soak.Output();
    // "-3" begins with a dash but stands where the value belongs, so the script has to name it as
    // a bad number and not as an unknown option.
    Process bad("/bin/bash", {std::string(PUSHRUN_SOURCE_DIR) + "/scripts/soak", "maps", "--maps", "-3"},
                tmp.path / "bad.txt", {{"PUSHRUN_SOAK_BIN", kBin}, {"PUSHRUN_SOAK_WORK", (tmp.path / "soak").string()}});
    EXPECT_EQ(bad.Wait(), 2) << bad.Output();
    EXPECT_NE(bad.Output().find("soak: --maps -3: give a whole number of maps"), std::string::npos) << bad.Output();

    // The trailing slash is the point of this case: ".../report/" has to be reported as
    // ".../report/balance.csv", without a doubled slash.
    const std::string out = (tmp.path / "report").string() + "/";
    Process balance(kGame, {"balance", "--levels", "1-1", "--seeds", "1", "--jobs", "1", "--out", out},
                    tmp.path / "balance.txt");
    EXPECT_EQ(balance.Wait(), 0) << balance.Output();
    EXPECT_NE(balance.Output().find(out + "balance.csv, balance.png and balance-kinds.png"), std::string::npos) << balance.Output();
    EXPECT_EQ(balance.Output().find("//balance.csv"), std::string::npos) << balance.Output();
    Process wrong(kGame, {"balance", "--skill", "2"}, tmp.path / "wrong.txt");
    EXPECT_EQ(wrong.Wait(), 2);
    EXPECT_NE(wrong.Output().find("balance: --skill 2: give a number from 0 to 1"), std::string::npos)
        << wrong.Output();
}

TEST(NewcomerTest, PlayBuildsOnlyTheGameAndTheDevServer) {
    TempDir tmp;
    // A cmake that only notes how it was asked.
    const fs::path fake = tmp.path / "bin";
    fs::create_directories(fake);
    const fs::path calls = tmp.path / "cmake-calls.txt";
    // "$*" puts the arguments of one call on one line and >> keeps earlier calls, so the file
    // holds one line per call. The stream has to be closed before the script runs, because Linux
    // refuses to execute a file that is open for writing.
    std::ofstream(fake / "cmake") << "#!/bin/sh\necho \"$*\" >> '" << calls.string() << "'\n";
    // A new file has no executable bit, and without it the search through PATH would pass over
    // this cmake and find the real one.
    fs::permissions(fake / "cmake", fs::perms::owner_all);
    // getenv gives null when PATH is unset, hence the fallback below. The fake folder goes in
    // front so its cmake is found first, and the rest stays because the script needs other tools.
    const char* path = std::getenv("PATH");
    Process play("/bin/bash",
                 {std::string(PUSHRUN_SOURCE_DIR) + "/scripts/play", "--frames", "1", "--data-dir",
                  (tmp.path / "data").string()},
                 tmp.path / "out.txt",
                 {{"PATH", fake.string() + ":" + (path ? path : "/usr/bin:/bin")},
                  {"DISPLAY", ""},
                  {"WAYLAND_DISPLAY", ""},
                  {"PUSHRUN_PLAY_BIN", ""},
                  {"PUSHRUN_DEVSERVER_PORT", "0"},
                  {"HOME", tmp.path.string()}});
    play.Wait();  // the game may not be built in this tree; what was asked of cmake is what counts
    const std::string asked = ReadFile(calls);
    EXPECT_NE(asked.find("--build --preset release --target pushrun pushrun-devserver"), std::string::npos)
        << asked << play.Output();
    // The check above is content with one correct build call; this loop also rules out a further
    // build without a target. Calls without --build, such as configuring, are passed over.
    for (const std::string& line : Lines(asked)) {
        if (line.find("--build") == std::string::npos) continue;
        EXPECT_NE(line.find("--target"), std::string::npos) << "a build of everything: " << line;
    }
}
