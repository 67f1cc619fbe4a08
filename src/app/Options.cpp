/*
 * Turns the command line into settings a run can start from, or into a list of reasons why it
 * cannot. AddOptions binds flags and raw texts to the fields, CLI11 fills them, and
 * ValidateOptions then parses the texts into their typed fields, so it has to run after the parse
 * and before those fields are read. The helpers in between answer with an empty optional or a
 * reason in words, which lets one pass gather several mistakes. The checks touch the disk: missing
 * folders are made, and a small probe file is written and removed again. The level table is read
 * both as a required resource and for the range of --track-preview.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/Resources.h"

namespace app {
namespace fs = std::filesystem;

// CLI11 keeps references to the fields of `o`, so `o` must outlive the parse. The defaults are set
// first because an option copies them when it is added; one registered earlier would miss the
// take-last policy. Values with a range or a fixed set of words go into text fields, so that
// ValidateOptions can refuse them in its own words and together with other mistakes. The plain
// string fields stay empty when their option is not given, and later code reads empty as off.
void AddOptions(CLI::App& cli, AppOptions& o) {
    // An option given twice takes its last value, so that wrapper scripts can put defaults first.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // main hands `balance` to its own entry point before this parser runs, so CLI11 knows nothing
    // of it and the help has to mention it by hand.
    cli.footer(
        "Also: pushrun balance --levels A-B --seeds N --skill X --out DIR  plays each level headless and "
        "writes the balance report (pushrun balance --help).\n");
    cli.add_flag("--headless", o.headless, "Run without window, GPU or sound, on a virtual clock");
    cli.add_option("--frames", o.framesText,
                   "Stop after N frames (0 or none: until the window closes or SIGINT/SIGTERM)")
        ->type_name("N");
    cli.add_option("--seed", o.seedText,
                   "Seed of the random source, 0 to 18446744073709551615 (default: from the clock, logged)")
        ->type_name("N");
    cli.add_option("--data-dir", o.dataDirText, "The persistent data folder (save file, settings, log)")
        ->type_name("DIR");
    cli.add_option("--resources", o.resourcesText, "The folder of the game's resources")->type_name("DIR");
    cli.add_option("--log-file", o.logFile,
                   "Append the whole log to FILE (default: pushrun.log in the data folder, one run)")
        ->type_name("FILE");
    cli.add_flag("--verbose", o.verbose,
                 "Show every log line on the terminal (default: warnings, errors and one line per map)");
    cli.add_option("--lang", o.langText, "The game's language (default: the system's, LANG/LC_ALL)")
        ->type_name("en|cn");
    cli.add_flag("--portrait", o.portrait, "Open a 720x1280 window, as a phone held upright");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to FILE when the run ends")
        ->type_name("FILE");
    cli.add_flag("--stats", o.stats, "Print frame statistics (draw calls, triangles, frame time)");
    cli.add_flag("--mute", o.mute, "Start with all sound silenced (master volume 0)");
    cli.add_option("--config-url", o.configUrl,
                   "Fetch the remote configuration from this http(s) address pattern ({0} version, {1} "
                   "time in ms)")
        ->type_name("URL");
    cli.add_option("--shots", o.shots, "Write a screenshot to DIR each time a screen opens (needs a window)")
        ->type_name("DIR");
    cli.add_flag("--draw-shots-only", o.drawShotsOnly,
                 "With --shots and --virtual-clock: draw only the frames that are taken (quick shot runs)");
    cli.add_option("--status-file", o.statusFile, "Write the run's state as JSON to FILE when it ends")
        ->type_name("FILE");
    cli.add_option("--status-every", o.statusEveryText,
                   "With --status-file: also write it every N frames while running (a watchdog's view)")
        ->type_name("N");
    // The highest level allowed comes from the level table, so it is known only once
    // ValidateOptions has settled the resources folder.
    cli.add_option("--track-preview", o.trackPreviewText,
                   "Show the map of level N with its start piece instead of the demo")
        ->type_name("N");
    cli.add_flag("--virtual-clock", o.virtualClock,
                 "Windowed: fixed 1/60 s frames instead of real time (repeatable screenshots)");
    cli.add_flag("--autoplay", o.autoplay, "A bot plays the game through the input layer");
    cli.add_option("--maps", o.mapsText, "With --autoplay: end the run once N maps were completed or failed")
        ->type_name("N");
    cli.add_option("--bot-skill", o.botSkillText,
                   "With --autoplay: the bot's skill, 0 (newcomer) to 1 (strong player); default 0.5")
        ->type_name("X");
    cli.add_option("--record", o.recordFile,
                   "Write the run's input and what it started from (seed, screen, save, settings) to FILE")
        ->type_name("FILE");
    cli.add_option("--replay", o.replayFile,
                   "Play a recording made with --record again from its start, in a fresh data folder "
                   "(or an empty --data-dir); exit 1 when the run leaves the recording")
        ->type_name("FILE");
    cli.add_option("--autoplay-ads", o.autoplayAdsText,
                   "With --autoplay: accept or decline the screens' ad offers (default decline)")
        ->type_name("accept|decline");
    cli.add_option("--autoplay-fail", o.autoplayFailText,
                   "With --autoplay: fail the map of level N once (the bot steers away from the items on its first try)")
        ->type_name("N");
    cli.add_option("--ui-dump", o.uiDump,
                   "Write a JSON line of the screens' layout to FILE each time a screen opens or closes")
        ->type_name("FILE");
    // The four numbers arrive as one text, which ValidateOptions splits at the commas.
    cli.add_option("--safe-area", o.safeAreaText,
                   "Keep the interface clear of insets from the window's edges, in pixels (a phone's notch)")
        ->type_name("L,T,R,B");
}

// Builds the number digit by digit and compares it with `max` only at the end. Leading zeros are
// accepted ("007" gives 7), and one wrong character refuses the whole text: "12x" gives nothing,
// not 12.
std::optional<std::uint64_t> ParseCount(const std::string& text, std::uint64_t max) {
    // The largest 64-bit number has 20 digits, so longer text is refused unread, even when it is
    // only padded with zeros.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, because unsigned overflow would wrap silently. With
        // 1844674407370955161 read so far, a last digit 5 gives the limit 1844674407370955161 and
        // passes; a 6 lowers the limit to 1844674407370955160 and is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value > max) return std::nullopt;
    return value;
}

// Digits before the point shift `whole` left, digits after it are added with a shrinking `scale`:
// ".25" adds 2 * 0.1, then 5 * 0.01. Reading by hand keeps the point the decimal sign whatever the
// locale, and shuts out "nan", "inf" and exponents.
std::optional<double> ParseDecimal(const std::string& text, double min, double max) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    double whole = 0, scale = 1;
    bool point = false, digits = false;
    for (const char c : text) {
        // A second point fails this test and is no digit either, so "0.5.1" ends in the refusal
        // below.
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                scale /= 10;
                whole += (c - '0') * scale;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    // Without `digits` a lone "." would pass as 0. "1." has a digit and is accepted as 1; both
    // ends of the range are allowed.
    if (!digits || whole < min || whole > max) return std::nullopt;
    return whole;
}

// Chooses the wording by the name of the CLI11 error. A name not handled here keeps the parser's
// own message, with the pointer to the help added.
std::string ParseErrorLine(const std::string& message, const std::string& name) {
    static const std::string kHelp = " (pushrun --help lists the options)";
    if (name == "ExtrasError") {
        // "The following argument was not expected: --x" (or "arguments were", then a list).
        const auto colon = message.find(": ");
        // Skips the colon and the space after it, so "not expected: --x" leaves "--x" and the line
        // reads "--x: not an option of pushrun". Without a colon the whole message is kept.
        const std::string extras = colon == std::string::npos ? message : message.substr(colon + 2);
        return extras + ": not an option of pushrun" + kHelp;
    }
    if (name == "ArgumentMismatch") {
        // "--frames: 1 required N missing": an option without its value.
        const auto colon = message.find(':');
        // When there is no colon, find gives npos and substr keeps the whole message, so that case
        // needs no test of its own.
        return message.substr(0, colon) + ": give it a value" + kHelp;
    }
    // The options are bound to text fields, which take whatever is typed, so a value that cannot
    // be converted points to a flag that was given one.
    if (name == "ConversionError" || name == "ValidationError") {
        const auto colon = message.find(':');
        return message.substr(0, colon) + ": takes no value" + kHelp;
    }
    return message + kHelp;
}

// The process id goes into the upper half of the number, so two processes started on the same
// clock tick still begin from different values.
std::uint64_t SeedFromClock() {
    std::uint64_t x = static_cast<std::uint64_t>(
                          std::chrono::system_clock::now().time_since_epoch().count()) ^
                      (static_cast<std::uint64_t>(::getpid()) << 32);
    // One round of splitmix64, so that launches a moment apart get seeds far apart; kept to 32 bits
    // so that the logged seed is short enough to type back as --seed.
    x += 0x9e3779b97f4a7c15ull;
    // Sums and products carry only upwards. These right shifts are what brings the process id from
    // the upper half down into the low 32 bits, the only ones kept.
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    x ^= x >> 31;
    // The result lies in 1 to 4294967296; the added 1 keeps it from being 0.
    return (x & 0xffffffffull) + 1;
}

// A variable that is set but empty counts as not set. With neither one usable, the folder is
// relative to the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pushrun";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/pushrun";
    return "pushrun-data";
}

const std::vector<std::string>& RequiredResources() {
    // The application record, the level table and the catalogue of items, board and skins: without
    // any of them every map would be empty (target 0) and count as passed.
    static const std::vector<std::string> required = {"Configs/AppConfig", "Levels/LevelTable",
                                                      "JSON/Catalogue"};
    return required;
}

namespace {

// The resource's JSON document, or why it cannot be used.
nlohmann::json ReadResource(const std::string& root, const std::string& path, std::string& why) {
    // The error_code overload reports instead of throwing, so a path that cannot be examined is
    // treated as a file that is not there.
    std::error_code ec;
    const fs::path file = fs::path(root) / (path + ".json");
    if (!fs::is_regular_file(file, ec)) {
        why = "has no " + path + ".json";
        // A null document goes with every filled `why`, so a caller may test either one:
        // CheckResource looks at the reason, LastTableLevel at the document.
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The last argument makes a syntax error come back as a discarded value instead of an
    // exception. A file that is empty or cannot be opened gives empty text, which is discarded as
    // well.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "has a broken " + path + ".json (not a JSON object)";
        return nullptr;
    }
    // `why` is not cleared here, so the caller has to pass it in empty for its own test to mean
    // success.
    return j;
}

}  // namespace

// `path` also selects which member is looked for. A path not named below passes as soon as it
// holds a JSON object.
std::string CheckResource(const std::string& root, const std::string& path) {
    std::string why;
    const nlohmann::json j = ReadResource(root, path, why);
    if (!why.empty()) return why;
    // The members without which the document describes nothing to play.
    const char* member = path == "Levels/LevelTable" ? "levelInfos"
                         : path == "JSON/Catalogue"  ? "scorePrefabs"
                         : path == "Configs/AppConfig" ? "localizedConfigs"
                                                       : nullptr;
    // The order of the tests matters: on a const document operator[] requires that the key exists.
    // An empty array is refused like a missing one.
    if (member && (!j.contains(member) || !j[member].is_array() || j[member].empty()))
        return "has a broken " + path + ".json (no \"" + std::string(member) + "\" entries)";
    return {};
}

// Takes the largest maxLevel and not the last row's, so the rows may stand in any order: 10, 30,
// 20 gives 30. The reason is dropped, because an unreadable table comes back as null and leaves
// the result at 0.
int LastTableLevel(const std::string& root) {
    std::string why;
    const nlohmann::json j = ReadResource(root, "Levels/LevelTable", why);
    int last = 0;
    // Rows that are not objects, or whose maxLevel is missing or not a whole number, are passed
    // over without spoiling the others.
    if (j.is_object() && j.contains("levelInfos") && j["levelInfos"].is_array())
        for (const nlohmann::json& row : j["levelInfos"])
            if (row.is_object() && row.contains("maxLevel") && row["maxLevel"].is_number_integer())
                last = std::max(last, row["maxLevel"].get<int>());
    return last;
}

namespace {

// Empty when `dir` is (or could be made) a folder this process can write into; else the reason.
std::string PrepareWritableFolder(const fs::path& dir) {
    std::error_code ec;
    // Makes missing parent folders too, and a folder that already exists is no error.
    fs::create_directories(dir, ec);
    if (ec) return ec.message();
    if (!fs::is_directory(dir, ec)) return "it is not a folder";
    // Access rights alone do not tell (read-only mounts, root): write and remove a file.
    const fs::path probe = dir / (".pushrun-write-test-" + std::to_string(::getpid()));
    {
        // The block around the stream closes it before the file is removed below.
        std::ofstream out(probe, std::ios::binary);
        out << "ok";
        // The bytes may sit in the stream's buffer until this point; without the flush a full disk
        // would show only on closing, after the test.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(probe, ec);  // a probe made but not written (a full disk) is not left behind
            return "a file cannot be written there";
        }
    }
    fs::remove(probe, ec);
    return {};
}

}  // namespace

// Probes the folder and does not open the file itself, so checking early cannot empty or create
// it.
std::string PrepareWritableFile(const std::string& path) {
    const fs::path file(path);
    std::error_code ec;
    if (fs::is_directory(file, ec)) return "it is a folder";
    // A bare name such as "run.json" has an empty parent path, which cannot be made or probed; it
    // means the working directory.
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    return PrepareWritableFolder(dir);
}

namespace {

// Empty when `url` is an http or https address with a host; else the reason.
std::string CheckConfigUrl(const std::string& url) {
    // rfind from position 0 matches only at the very start, which makes it a prefix test. The
    // scheme has to be in lower case.
    std::string rest;
    if (url.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return "give an http:// or https:// address ({0} the version, {1} the time in ms)";
    // "localhost:80/a?v={0}" leaves "localhost:80". With none of the three marks, find_first_of
    // gives npos and the whole rest is the host.
    const std::string host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.front() == ':') return "the address names no host";
    // The cast matters where char is signed: the bytes of non-ASCII UTF-8 text would be negative
    // there and count as control characters.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return "the address holds a space or a control character";
    return {};
}

}  // namespace

// Goes on after a mistake, so that main can print all the lines gathered in one go. After an error
// some fields still hold their defaults or are half filled, so the caller must look at ok() before
// using them. The resources part has to stay ahead of --track-preview, which reads the folder it
// sets.
Validation ValidateOptions(AppOptions& o) {
    Validation v;
    if (o.framesText) {
        if (const auto n = ParseCount(*o.framesText, kMaxFrames))
            o.frames = static_cast<long long>(*n);
        else
            v.errors.push_back("--frames " + *o.framesText + ": give a whole number of frames from 0 to " +
                               std::to_string(kMaxFrames) + " (0: until stopped)");
    }
    if (o.seedText) {
        if (const auto n = ParseCount(*o.seedText, std::numeric_limits<std::uint64_t>::max()))
            o.seed = *n;
        else
            v.errors.push_back("--seed " + *o.seedText +
                               ": give a whole number from 0 to 18446744073709551615");
    }

    // For a replay without --data-dir, main has already put its fresh folder into dataDirText, so
    // that folder passes through the same checks as one the player named.
    if (o.dataDirText && o.dataDirText->empty()) {
        v.errors.push_back("--data-dir is empty: name a folder (leave the option out for the default)");
    } else {
        o.dataDir = o.dataDirText ? *o.dataDirText : DefaultDataDir();
        if (const std::string why = PrepareWritableFolder(o.dataDir); !why.empty())
            v.errors.push_back((o.dataDirText ? "--data-dir " + o.dataDir + ":"
                                              : "the data folder " + o.dataDir + " (the default, give --data-dir DIR):") +
                               " cannot be used (" + why + "); nothing could be saved");
    }

    // After this error `resources` stays empty, which the --track-preview check below tests for.
    if (o.resourcesText && o.resourcesText->empty()) {
        v.errors.push_back("--resources is empty: name a folder (leave the option out for the default)");
    } else {
        o.resources = o.resourcesText ? *o.resourcesText : platform::Resources::DefaultRoot().string();
        const std::string named =
            o.resourcesText ? "--resources " + o.resources + ":" : "the resources folder " + o.resources + ":";
        std::error_code ec;
        if (!fs::is_directory(o.resources, ec)) {
            v.errors.push_back(named + " does not exist");
        } else {
            // Each required document is checked even after one has failed, so two broken files
            // give two lines.
            for (const std::string& path : RequiredResources())
                if (const std::string why = CheckResource(o.resources, path); !why.empty())
                    v.errors.push_back(named + " " + why + "; the game cannot start without it");
        }
    }

    // These options merely lose their effect without a window, so the run goes on. --screenshot
    // and --shots would leave a requested file unwritten and are errors further down. main may
    // also have set `headless` itself, when it found no display.
    if (o.headless) {
        if (o.stats) v.warnings.push_back("--stats needs a window; ignored with --headless");
        if (o.portrait) v.warnings.push_back("--portrait needs a window; ignored with --headless");
        if (o.virtualClock)
            v.warnings.push_back("--virtual-clock: headless runs always use the virtual clock");
    }
    if (o.safeAreaText) {
        const std::string& t = *o.safeAreaText;
        std::size_t at = 0;
        int parsed = 0;
        // Each round reads one number and moves `at` past its comma. The test allows `at` to equal
        // the size so that a trailing comma is seen as an empty number, which ParseCount refuses.
        for (; parsed < 4 && at <= t.size(); ++parsed) {
            // After the last comma find gives npos; the cap lets the last number run to the end of
            // the text.
            const std::size_t comma = std::min(t.find(',', at), t.size());
            const auto n = ParseCount(t.substr(at, comma - at), 100'000);
            if (!n) break;
            o.safeArea[parsed] = static_cast<int>(*n);
            at = comma + 1;
        }
        // The last number has no comma, so a full read leaves `at` one past the size. "0,44,0,34"
        // has 9 characters and ends with `at` at 10; "1,2,3,4,5" also has 9 but stops after four
        // numbers at 8 and is refused.
        if (parsed != 4 || at != t.size() + 1)
            v.errors.push_back("--safe-area " + t + ": give four whole numbers of pixels, left,top,right,bottom");
    }
    if (o.mapsText) {
        if (const auto n = ParseCount(*o.mapsText, 1'000'000)) {
            o.maps = static_cast<int>(*n);
        } else {
            v.errors.push_back("--maps " + *o.mapsText + ": give a whole number of maps from 0 to 1000000");
        }
        if (!o.autoplay)
            v.warnings.push_back("--maps counts the autoplay bot's maps; ignored without --autoplay");
    }
    if (o.autoplayAdsText) {
        if (*o.autoplayAdsText == "accept" || *o.autoplayAdsText == "decline")
            o.autoplayAds = *o.autoplayAdsText;
        else
            v.errors.push_back("--autoplay-ads " + *o.autoplayAdsText + ": give accept or decline");
        if (!o.autoplay)
            v.warnings.push_back("--autoplay-ads answers for the autoplay bot; ignored without --autoplay");
    }
    if (o.autoplayFailText) {
        // 0 is refused because in `autoplayFail` it means that no map is to be failed.
        if (const auto n = ParseCount(*o.autoplayFailText, 1'000'000); n && *n > 0)
            o.autoplayFail = static_cast<int>(*n);
        else
            v.errors.push_back("--autoplay-fail " + *o.autoplayFailText +
                               ": give a level number from 1 to 1000000");
        if (!o.autoplay)
            v.warnings.push_back("--autoplay-fail steers the autoplay bot; ignored without --autoplay");
    }
    if (o.drawShotsOnly && (o.shots.empty() || !o.virtualClock || o.headless))
        v.errors.push_back(
            "--draw-shots-only: give it with --shots DIR and --virtual-clock in a window (its undrawn "
            "frames must still be whole frames)");
    if (o.headless && !o.screenshot.empty())
        v.errors.push_back(
            "--screenshot needs a window; run without --headless (SDL_VIDEODRIVER=offscreen needs no "
            "display)");
    if (o.headless && !o.shots.empty())
        v.errors.push_back(
            "--shots needs a window; run without --headless (SDL_VIDEODRIVER=offscreen needs no display)");

    // When the option is not given, `lang` stays empty and the system's language applies, unless a
    // recording brings its own.
    if (o.langText) {
        if (*o.langText == "en" || *o.langText == "cn")
            o.lang = *o.langText;
        else
            v.errors.push_back("--lang " + *o.langText + ": give en or cn (leave it out for the system's language)");
    }
    if (o.botSkillText) {
        if (const auto x = ParseDecimal(*o.botSkillText, 0.0, 1.0))
            o.botSkill = static_cast<float>(*x);
        else
            v.errors.push_back("--bot-skill " + *o.botSkillText + ": give a number from 0 to 1, such as 0.5");
        // With --replay the warning is held back, because the recording decides later whether the
        // bot plays.
        if (!o.autoplay && o.replayFile.empty())
            v.warnings.push_back("--bot-skill sets the autoplay bot's skill; ignored without --autoplay");
    }
    if (o.statusEveryText) {
        if (const auto n = ParseCount(*o.statusEveryText, 1'000'000))
            o.statusEvery = static_cast<int>(*n);
        else
            v.errors.push_back("--status-every " + *o.statusEveryText +
                               ": give a whole number of frames from 0 to 1000000 (0: only at the end)");
        if (o.statusFile.empty())
            v.warnings.push_back("--status-every writes the status file; ignored without --status-file");
    }
    if (o.trackPreviewText) {
        // Without a readable table `last` is 0, and the floor of 1 keeps the message from offering
        // levels "from 1 to 0". With a table up to level 40, 40 passes and 41 is refused.
        const int last = o.resources.empty() ? 0 : LastTableLevel(o.resources);
        const auto n = ParseCount(*o.trackPreviewText, static_cast<std::uint64_t>(std::max(last, 1)));
        if (n && *n > 0)
            o.trackPreview = static_cast<int>(*n);
        else
            v.errors.push_back("--track-preview " + *o.trackPreviewText + ": give a level number from 1 to " +
                               std::to_string(std::max(last, 1)) + " (the levels of the level table)");
    }
    if (!o.configUrl.empty()) {
        if (const std::string why = CheckConfigUrl(o.configUrl); !why.empty())
            v.errors.push_back("--config-url " + o.configUrl + ": " + why);
    }

    // The files written at the end of the run are checked now, so that a long run does not end with
    // its recording or its status lost.
    const auto checkFile = [&v](const char* option, const std::string& path) {
        // An empty path means the option was not given.
        if (path.empty()) return;
        if (const std::string why = PrepareWritableFile(path); !why.empty())
            v.errors.push_back(std::string(option) + " " + path + ": cannot be written (" + why + ")");
    };
    // --log-file is not in this list because main checks and opens it before this function runs,
    // so that the errors found here can go into it.
    checkFile("--status-file", o.statusFile);
    checkFile("--record", o.recordFile);
    checkFile("--screenshot", o.screenshot);
    // With --headless the option was already refused above; skipping it here avoids making a
    // folder for a run that will not start.
    if (!o.shots.empty() && !o.headless) {
        if (const std::string why = PrepareWritableFolder(o.shots); !why.empty())
            v.errors.push_back("--shots " + o.shots + ": cannot be used (" + why + ")");
    }
    // The recording is written when the run ends and would replace the very file that was played
    // back.
    if (!o.replayFile.empty() && !o.recordFile.empty() && fs::path(o.replayFile) == fs::path(o.recordFile))
        v.errors.push_back("--record " + o.recordFile + ": is the --replay file; give another file");

    // Looks at the text and not at the number, since --seed 1 equals the field's default and still
    // counts as given. A --seed that failed to parse draws no clock seed either; its error already
    // stops the run. For a replay, main later puts the recording's seed in place of this one.
    if (!o.seedText) {
        o.seed = SeedFromClock();
        o.seedFromClock = true;
    }
    return v;
}

}  // namespace app
