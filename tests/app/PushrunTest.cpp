// The game's executable as a player or a script starts it: its command line, its clean stops,
// its start-up line, and scripts/play without a display.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProcessSupport.h"

using namespace apptest;

// Runs the built game as a child process, directly or through a shell or scripts/play, and checks
// its exit code, its terminal output and the files it leaves. Exit code 0 stands for a run that
// played or was stopped by a signal, 2 for a refused start and 3 for a run whose saves failed. The
// word "starting" marks the border: refused starts must not print it. Tests that send a signal
// first use WaitFor, and output is judged after Wait, when it is complete. Each TempDir is
// declared before its Process, so the child is gone before its folder is removed.
TEST(PushrunTest, ValuesThatCannotWorkStopTheRunWithACleanErrorAndExitCode2) {
    TempDir tmp;
    const std::string data = (tmp.path / "data").string();
    // A plain file used where a folder is needed fails for any user, root included, which
    // permission bits would not ensure.
    const std::string aFile = (tmp.path / "a-file").string();
    std::ofstream(aFile) << "x";
    // "empty" exists without any files in it, while "missing" is never made; the two have to give
    // different messages.
    fs::create_directories(tmp.path / "empty");
    struct Case {
        std::vector<std::string> args;
        // Part of the expected message. The --track-preview texts stop after "from 1 to ", so they
        // do not depend on how many levels there are.
        std::string says;
    };
    // Several rows sit just past a limit: 2147483648 is 2^31, one more than a signed 32-bit number
    // holds, and 18446744073709551616 is 2^64, one more than the largest seed. "nan" needs a row
    // of its own because it is neither below 0 nor above 1, so a plain range comparison would let
    // it through. Folders cannot be made under /proc, even by root.
    const std::vector<Case> cases = {
        {{"--frames", "-5"}, "--frames -5: give a whole number"},
        {{"--frames", "-1"}, "--frames -1"},
        {{"--frames", "2147483648"}, "--frames 2147483648"},
        {{"--frames", "1e20"}, "--frames 1e20"},
        {{"--frames", "ten"}, "--frames ten"},
        {{"--seed", "-1"}, "--seed -1: give a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, "--seed 18446744073709551616"},
        {{"--seed", "0x10"}, "--seed 0x10"},
        {{"--data-dir", ""}, "--data-dir is empty"},
        {{"--data-dir", aFile}, "--data-dir " + aFile + ": cannot be used"},
        {{"--data-dir", aFile + "/under"}, "cannot be used"},
        {{"--data-dir", "/proc/pushrun-cannot-be-made"}, "cannot be used"},
        {{"--resources", (tmp.path / "empty").string()}, "has no Configs/AppConfig"},
        {{"--resources", (tmp.path / "missing").string()}, "does not exist"},
        {{"--resources", ""}, "--resources is empty"},
        {{"--screenshot", (tmp.path / "s.png").string()}, "--screenshot needs a window"},
        {{"--draw-shots-only"}, "--draw-shots-only: give it with --shots DIR and --virtual-clock"},
        {{"--shots", (tmp.path / "shots").string()}, "--shots needs a window"},
        {{"--no-such-option"}, "--no-such-option: not an option of pushrun"},
        {{"--seed"}, "--seed: give it a value"},
        {{"--track-preview", "-4"}, "--track-preview -4: give a level number from 1 to "},
        {{"--track-preview", "9999"}, "--track-preview 9999: give a level number from 1 to "},
        {{"--track-preview", "0"}, "--track-preview 0"},
        {{"--config-url", "notaurl"}, "--config-url notaurl: give an http:// or https:// address"},
        {{"--config-url", "http:///x"}, "--config-url http:///x: the address names no host"},
        {{"--bot-skill", "2"}, "--bot-skill 2: give a number from 0 to 1"},
        {{"--bot-skill", "-0.5"}, "--bot-skill -0.5: give a number from 0 to 1"},
        {{"--bot-skill", "nan"}, "--bot-skill nan"},
        {{"--status-every", "-1"}, "--status-every -1: give a whole number of frames from 0 to 1000000"},
        {{"--lang", "fr"}, "--lang fr: give en or cn"},
        {{"--maps", "x", "--autoplay"}, "--maps x: give a whole number of maps"},
        {{"--autoplay-ads", "maybe", "--autoplay"}, "--autoplay-ads maybe: give accept or decline"},
        {{"--status-file", "/proc/pushrun-no/status.json"}, "--status-file /proc/pushrun-no/status.json: cannot be written"},
        {{"--status-file", tmp.path.string()}, "cannot be written (it is a folder)"},
        {{"--record", aFile + "/run.json"}, "--record " + aFile + "/run.json: cannot be written"},
        {{"--log-file", tmp.path.string()}, "--log-file " + tmp.path.string() + ": cannot be written (it is a folder)"},
    };
    for (const Case& c : cases) {
        // The defaults make a wrongly accepted value end after one frame with code 0 instead of
        // running on. --headless is also what makes --screenshot and --shots impossible in their
        // rows.
        std::vector<std::string> args = {"--headless", "--frames", "1", "--data-dir", data};
        // The case's arguments come last, so where an option is given twice, such as --frames 1
        // --frames -5, the later value is the one under test.
        args.insert(args.end(), c.args.begin(), c.args.end());
        Process run(kGame, args, tmp.path / "out.txt");
        const int code = run.Wait();
        const std::string out = run.Output();
        EXPECT_EQ(code, 2) << c.args[0] << ": " << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        // The refusal has to come before the start-up line, so a bad value is never reported
        // halfway into a run.
        EXPECT_EQ(out.find("starting"), std::string::npos) << c.args[0] << ": " << out;
        // One style: the option and its value first, then what to give; never the parser's own words.
        EXPECT_NE(out.find("[error] --"), std::string::npos) << out;
        for (const char* parserWords : {"not in range", "required but received", "was not expected", "Run with --help"})
            EXPECT_EQ(out.find(parserWords), std::string::npos) << out;
    }
}

TEST(PushrunTest, OptionsThatOnlyMeanSomethingWithAnotherOneSayThatTheyAreIgnored) {
    TempDir tmp;
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // These values are valid in themselves and only lack the option that gives them a meaning, so
    // the run goes on and ends with 0, unlike the refused values above.
    const std::vector<Case> cases = {
        {{"--bot-skill", "0.8"}, "--bot-skill sets the autoplay bot's skill; ignored without --autoplay"},
        {{"--maps", "2"}, "--maps counts the autoplay bot's maps; ignored without --autoplay"},
        {{"--status-every", "10"}, "--status-every writes the status file; ignored without --status-file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "1", "--data-dir", (tmp.path / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Process run(kGame, args, tmp.path / "out.txt");
        EXPECT_EQ(run.Wait(), 0) << run.Output();
        // Exactly once: the notice belongs to the start and must not come back later in the run.
        EXPECT_EQ(Count(run.Output(), c.says), 1) << run.Output();
    }
}

TEST(PushrunTest, HelpNamesWhatEachValueIsAndTheBalanceCommand) {
    TempDir tmp;
    Process run(kGame, {"--help"}, tmp.path / "out.txt");
    ASSERT_EQ(run.Wait(), 0);
    const std::string out = run.Output();
    // TEXT says nothing about a value, so it may not appear anywhere in the help; the list below
    // asks for telling names such as DIR, FILE and N.
    EXPECT_EQ(out.find("TEXT"), std::string::npos) << out;
    for (const char* shown : {"--data-dir DIR", "--record FILE", "--frames N", "--lang en|cn", "--verbose",
                              "--config-url URL", "pushrun balance"})
        EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
}

TEST(PushrunTest, StartsWithOneLineNamingTheVersionAndFoldersAndTakesTheLastValueOfAnOption) {
    TempDir tmp;
    // Neither "new" nor "data" exists yet, so the game has to create both levels.
    const std::string data = (tmp.path / "new" / "data").string();
    // --frames is given twice and the last line of the output has to say 3, not 600. The seed is
    // 2^64 - 1, the largest one accepted. --stats and --portrait need a window too, but with
    // --headless they are only ignored, while --screenshot is refused.
    Process run(kGame,
                {"--headless", "--frames", "600", "--frames", "3", "--seed", "18446744073709551615",
                 "--data-dir", data, "--stats", "--portrait"},
                tmp.path / "out.txt");
    ASSERT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    EXPECT_EQ(Count(out, "starting ("), 1) << out;
    // Neighbouring string literals are joined at compile time, so PUSHRUN_VERSION_TEXT has to be a
    // string literal itself. The text ends at "resources ", which leaves the resources folder
    // unchecked.
    EXPECT_NE(out.find("pushrun " PUSHRUN_VERSION_TEXT
                       " starting (headless, seed 18446744073709551615, data folder " +
                       data + ", resources "),
              std::string::npos)
        << out;
    EXPECT_TRUE(fs::is_directory(data));
    // The whole log is in the data folder; the terminal said where.
    EXPECT_NE(ReadFile(fs::path(data) / "pushrun.log").find("starting ("), std::string::npos);
    EXPECT_NE(out.find("the whole log: " + data + "/pushrun.log"), std::string::npos) << out;
    EXPECT_EQ(Count(out, "--stats needs a window; ignored with --headless"), 1) << out;
    EXPECT_EQ(Count(out, "--portrait needs a window; ignored with --headless"), 1) << out;
    // The stop message has to be the last line, so nothing may be printed after it during
    // shutdown.
    EXPECT_NE(LastLine(out).find("pushrun stopped after 3 frames"), std::string::npos) << out;
}

TEST(PushrunTest, SigintAndSigtermStopAnEndlessHeadlessRunCleanly) {
    // Both signals have to lead to the same clean stop: Ctrl+C in a terminal sends SIGINT, and
    // tools that stop a process usually send SIGTERM.
    for (const int signal : {SIGINT, SIGTERM}) {
        TempDir tmp;
        const fs::path status = tmp.path / "status.json";
        const fs::path log = tmp.path / "log.txt";
        // Without --frames the run has no end of its own, so only the signal can finish it; if it
        // were ignored, the test would hang in Wait.
        Process run(kGame,
                    {"--headless", "--data-dir", (tmp.path / "data").string(), "--status-file",
                     status.string(), "--log-file", log.string()},
                    tmp.path / "out.txt");
        // A signal sent right after the fork could end the child before it is able to stop
        // cleanly, and Wait would then give 130 or 143 (128 plus the signal's number) instead of
        // 0.
        ASSERT_TRUE(run.WaitFor("starting (")) << run.Output();
        run.Signal(signal);
        EXPECT_EQ(run.Wait(), 0) << run.Output();
        const std::string out = run.Output();
        EXPECT_NE(out.find(std::string("stop requested by signal ") + std::to_string(signal)),
                  std::string::npos)
            << out;
        EXPECT_NE(LastLine(out).find("pushrun stopped after "), std::string::npos) << out;
        // The log has to end with the same line as the terminal, which shows that it was written
        // out completely before the exit.
        EXPECT_NE(LastLine(ReadFile(log)).find("pushrun stopped after "), std::string::npos);
        // No --status-every is given, so this also shows that a stopped run leaves a status file
        // without being asked for regular ones.
        EXPECT_NE(ReadFile(status).find("\"frames\""), std::string::npos) << ReadFile(status);
    }
}

TEST(PushrunTest, AWindowedRunOnTheVirtualClockRepeatsItsPictureAndStopsOnSigterm) {
    TempDir tmp;
    std::string shots[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path shot = tmp.path / ("shot" + std::to_string(i) + ".png");
        // Without SDL_AUDIODRIVER the sound layer probes the real drivers; their own chatter stays off
        // the console.
        Process run(kGame,
                    {"--virtual-clock", "--frames", "20", "--seed", "7", "--data-dir",
                     (tmp.path / "data").string(), "--screenshot", shot.string()},
                    tmp.path / "out.txt", {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", ""}});
        ASSERT_EQ(run.Wait(), 0) << run.Output();
        const std::string out = run.Output();
        EXPECT_NE(out.find("windowed, virtual clock"), std::string::npos) << out;
        EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
        shots[i] = ReadFile(shot);
        // Two unreadable pictures would both be empty and compare equal below, so an empty one
        // ends the test here.
        ASSERT_FALSE(shots[i].empty());
    }
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both PNG files as text when they
    // differ.
    EXPECT_TRUE(shots[0] == shots[1]) << "two runs with the same seed and frames drew different pictures";

    Process run(kGame, {"--data-dir", (tmp.path / "data").string()}, tmp.path / "out.txt",
                {{"SDL_VIDEODRIVER", "offscreen"}});
    // The space after "window" matters: the start-up line says "windowed", which must not end the
    // wait too early. The output file is shared with the runs above, but Process removes the old
    // one before it forks, so their text cannot match.
    ASSERT_TRUE(run.WaitFor("window ")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    EXPECT_NE(LastLine(run.Output()).find("pushrun stopped after "), std::string::npos) << run.Output();
}

TEST(PushrunTest, PlayWithoutADisplayRunsHeadlessAndTheUsersArgumentsWin) {
    TempDir tmp;
    const fs::path data = tmp.path / "data";
    // PUSHRUN_PLAY_BIN points the script at the programs already built. Port 0 lets the system
    // pick a free port, so a dev server already running cannot get in the way, and HOME keeps
    // default folders inside the temporary one.
    Process run(
        "/bin/bash",
        {std::string(PUSHRUN_SOURCE_DIR) + "/scripts/play", "--frames", "30", "--data-dir", data.string()},
        tmp.path / "out.txt",
        {{"DISPLAY", ""},
         {"WAYLAND_DISPLAY", ""},
         {"PUSHRUN_PLAY_BIN", kBin},
         {"PUSHRUN_DEVSERVER_PORT", "0"},
         {"HOME", tmp.path.string()}});
    ASSERT_EQ(run.Wait(), 0) << run.Output();
    const std::string out = run.Output();
    EXPECT_NE(out.find("play: no display found, running headless"), std::string::npos) << out;
    // The 30 frames come from the arguments given to the script, so they have to reach the game
    // even though the script chose headless by itself.
    EXPECT_NE(out.find("pushrun stopped after 30 frames"), std::string::npos) << out;
    // The dev server ran beside it and kept its log in the data folder.
    EXPECT_NE(ReadFile(data / "devserver.log").find("devserver: listening on"), std::string::npos);
}

TEST(PushrunTest, ASaveOrSettingsFileThatIsAFolderStopsTheStartWithExitCode2) {
    for (const char* name : {"save.json", "settings.json"}) {
        TempDir tmp;
        // A folder is put where the file belongs, which neither reading nor writing can get past,
        // whoever runs the test.
        fs::create_directories(tmp.path / "data" / name);
        Process run(kGame, {"--headless", "--frames", "1", "--data-dir", (tmp.path / "data").string()},
                    tmp.path / "out.txt");
        EXPECT_EQ(run.Wait(), 2) << name;
        const std::string out = run.Output();
        EXPECT_NE(out.find((tmp.path / "data" / name).string() + " cannot be used (it is a folder)"),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("starting"), std::string::npos) << out;
        // Nothing of the refused start is left in the data folder but its log.
        for (const auto& e : fs::directory_iterator(tmp.path / "data")) {
            const std::string file = e.path().filename().string();
            // The log may be there because it tells why the start was refused. The only other
            // entry allowed is the folder made above: in the save.json case a new settings.json
            // would fail the test.
            if (file != "pushrun.log") {
                EXPECT_EQ(file, name);
            }
        }
    }
}

TEST(PushrunTest, AHeadlessRunWhoseSavesFailEndsWithExitCode3AndCountsThem) {
    // Files may grow to 8 KB only, and the record is larger: every save of the run fails (as on a
    // full disk), while the small settings and status files can still be written.
    TempDir tmp;
    // The folder has to exist before the record is written, since an ofstream creates a file but
    // not its folder.
    fs::create_directories(tmp.path / "data");
    // One "true" and 1999 times ",false" make 4 + 1999 * 6 = 11998 characters for 2000 entries,
    // which is over the limit. The test writes this file itself and is not bound by the limit,
    // which holds only for the shell started below and the game.
    std::string skins = "true";
    for (int i = 1; i < 2000; ++i) skins += ",false";
    std::ofstream(tmp.path / "data" / "save.json")
        << R"({"CurrentLevel":1,"Gold":5,"Skin":[)" << skins << "]}";
    const std::string status = (tmp.path / "status.json").string();
    // Passing the size limit normally kills a process with SIGXFSZ. The trap ignores that signal,
    // and an ignored signal stays ignored across exec, so the game sees a failed write instead.
    // The first argument after the script becomes $0, here the game's path, and the rest become
    // "$@", so no path needs quoting. exec keeps the process id, so Wait gets the game's own exit
    // code.
    Process run("/bin/sh",
                {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", kGame, "--headless", "--autoplay",
                 "--maps", "1", "--data-dir", (tmp.path / "data").string(), "--status-file", status},
                tmp.path / "out.txt");
    EXPECT_EQ(run.Wait(), 3) << run.Output();
    // With false as the last argument parse does not throw on bad text but returns a discarded
    // value, which is not an object; the next line then fails and shows what the file held.
    const auto json = nlohmann::json::parse(ReadFile(status), nullptr, false);
    ASSERT_TRUE(json.is_object()) << ReadFile(status);
    // value() falls back to 0 when the key is absent, so a missing counter fails the check and
    // does not throw.
    EXPECT_GE(json.value("saveErrors", 0), 1);
    // Failed saves must not stop play: the map still counts as completed, and only the exit code
    // and saveErrors tell of the trouble.
    EXPECT_EQ(json.value("mapsCompleted", 0), 1);
}
