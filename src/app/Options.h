#pragma once
// The game's command line: every option lands in AppOptions, and ValidateOptions checks the values
// before anything starts. Adding an option takes a field here, one line in AddOptions and, when
// its value can be wrong, a check in ValidateOptions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app {

struct AppOptions {
    bool headless = false;
    // Frames to run; 0 runs until the window closes or a stop signal comes.
    long long frames = 0;
    std::uint64_t seed = 1;  // after validation: --seed, else drawn from the clock (seedFromClock)
    bool seedFromClock = false;
    std::string dataDir;    // after validation: the folder in use (the default when none given)
    std::string resources;  // after validation: the folder in use (next to the executable by default)
    std::string logFile;     // --log-file: appended to
    bool verbose = false;    // the terminal shows every line, not only warnings, errors and maps
    std::string lang;        // "en" or "cn"; empty: the system language
    // Window and rendering.
    bool portrait = false;
    std::string screenshot;
    bool stats = false;
    bool mute = false;
    bool virtualClock = false;  // windowed runs on fixed 1/60 s frames, as headless runs do
    // Services and reports.
    std::string configUrl;   // replaces the application record's remote-configuration address
    std::string statusFile;  // the run's state as JSON, written when the run ends
    int statusEvery = 0;     // with a status file: also written every N frames while running (0: never)
    std::string shots;       // a folder for a screenshot of every screen as it opens
    bool drawShotsOnly = false;  // with shots: draw only the frames that are taken
    int trackPreview = 0;    // a window showing the map of this level instead of the demo scenery
    // The autoplay bot plays the run; with maps > 0 the run ends after that many maps.
    bool autoplay = false;
    int maps = 0;
    float botSkill = 0.5f;   // the bot's skill, 0 (a newcomer) to 1 (a strong player)
    std::string recordFile;  // the run's input is written here when it ends
    std::string replayFile;  // a recording played back in place of the bot's or the player's input
    // The bot's answer to the screens' ad offers: "accept" or "decline".
    std::string autoplayAds = "decline";
    int autoplayFail = 0;  // the bot fails this level's map once (0: never)
    std::string uiDump;    // a JSON line of the screens' layout each time a screen opens or closes
    int safeArea[4] = {0, 0, 0, 0};  // insets left, top, right, bottom in window pixels (a notch)

    // The raw texts of the options checked by ValidateOptions (unset: not given).
    std::optional<std::string> framesText;
    std::optional<std::string> langText;
    std::optional<std::string> botSkillText;
    std::optional<std::string> statusEveryText;
    std::optional<std::string> trackPreviewText;
    std::optional<std::string> seedText;
    std::optional<std::string> dataDirText;
    std::optional<std::string> resourcesText;
    std::optional<std::string> mapsText;
    std::optional<std::string> autoplayAdsText;
    std::optional<std::string> autoplayFailText;
    std::optional<std::string> safeAreaText;
};

// The most frames one run may ask for (about 19 days of 1/60 s frames).
constexpr long long kMaxFrames = 100'000'000;

// Registers every option on `cli`, writing into `options`.
void AddOptions(CLI::App& cli, AppOptions& options);

struct Validation {
    std::vector<std::string> errors;    // each stops the run (exit code 2)
    std::vector<std::string> warnings;  // each is logged once; the run goes on
    bool ok() const { return errors.empty(); }
};

// Checks the options and fills in the defaults (data and resources folders). Creates the data
// folder when it is missing and checks that it can be written.
Validation ValidateOptions(AppOptions& options);

// A whole decimal number in [0, max], or nullopt: no sign, no exponent, no spaces.
std::optional<std::uint64_t> ParseCount(const std::string& text, std::uint64_t max);
// A decimal number in [min, max] ("0.5", "1", ".25"), or nullopt: no sign, exponent or spaces.
std::optional<double> ParseDecimal(const std::string& text, double min, double max);

// A parser's complaint about the command line (an unknown option, a missing value) in the style of
// ValidateOptions' lines: "--frames: give it a value (pushrun --help lists the options)".
std::string ParseErrorLine(const std::string& parserMessage, const std::string& name);

// A seed for a run without --seed: from the clock and the process, so that two launches differ.
std::uint64_t SeedFromClock();

// Empty when a file can be written at `path` (its folder made when missing); else the reason. An
// existing file is left as it is.
std::string PrepareWritableFile(const std::string& path);

// The data folder used when none is given: $XDG_DATA_HOME/pushrun, else ~/.local/share/pushrun.
std::string DefaultDataDir();

// The text resources the game cannot start without, as resource paths.
const std::vector<std::string>& RequiredResources();

// Empty when `root` holds `path` (a resource path, ".json" added) as a usable document; else why
// not, as the end of a sentence ("has no Levels/LevelTable.json", "...: not JSON").
std::string CheckResource(const std::string& root, const std::string& path);

// The highest level the level table of `root` describes (0 when it cannot be read).
int LastTableLevel(const std::string& root);

}  // namespace app
