#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/engine/Resources.h"

namespace app {
namespace fs = std::filesystem;

void AddOptions(CLI::App& cli, AppOptions& o) {
    // An option given twice takes its last value, so that wrapper scripts can put defaults first.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.add_flag("--headless", o.headless, "Run without window, GPU or sound, on a virtual clock");
    cli.add_option("--frames", o.framesText,
                   "Stop after N frames (0 or none: until the window closes or SIGINT/SIGTERM)")
        ->type_name("N");
    cli.add_option("--seed", o.seedText, "Seed of the random source (0 to 18446744073709551615)")
        ->type_name("N");
    cli.add_option("--data-dir", o.dataDirText, "The persistent data folder (save file, settings)")
        ->type_name("DIR");
    cli.add_option("--resources", o.resourcesText, "The folder of text resources")->type_name("DIR");
    cli.add_option("--log-file", o.logFile, "Also write the debug log to this file (appended)");
    cli.add_flag("--portrait", o.portrait, "Open a 720x1280 window, as a phone held upright");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to FILE when the run ends");
    cli.add_flag("--stats", o.stats, "Print frame statistics (draw calls, triangles, frame time)");
    cli.add_flag("--mute", o.mute, "Start with all sound silenced (master volume 0)");
    cli.add_option("--config-url", o.configUrl,
                   "Fetch the remote configuration from this address pattern ({0} version, {1} time in ms)");
    cli.add_option("--shots", o.shots, "Write a screenshot to DIR each time a screen opens (needs a window)");
    cli.add_option("--status-file", o.statusFile, "Write the run's state as JSON to FILE when it ends");
    cli.add_option("--status-every", o.statusEvery,
                   "With --status-file: also write it every N frames while running (a watchdog's view)")
        ->check(CLI::Range(0, 1'000'000));
    cli.add_option("--track-preview", o.trackPreview,
                   "Show the map of level N with its start piece instead of the demo");
    cli.add_flag("--virtual-clock", o.virtualClock,
                 "Windowed: fixed 1/60 s frames instead of real time (repeatable screenshots)");
    cli.add_flag("--autoplay", o.autoplay, "A bot plays the game through the input layer");
    cli.add_option("--maps", o.mapsText, "With --autoplay: end the run once N maps were completed or failed");
    cli.add_option("--bot-skill", o.botSkill,
                   "With --autoplay: the bot's skill, 0 (newcomer) to 1 (strong player)")
        ->check(CLI::Range(0.0f, 1.0f));
    cli.add_option("--record", o.recordFile,
                   "Write the run's input (pointer per frame, keys, seed, options) to FILE");
    cli.add_option("--replay", o.replayFile, "Play back an input recording made with --record");
    cli.add_option("--autoplay-ads", o.autoplayAdsText,
                   "With --autoplay: accept or decline the screens' ad offers (default decline)")
        ->type_name("accept|decline");
    cli.add_option("--autoplay-fail", o.autoplayFailText,
                   "With --autoplay: fail the map of level N once (the bot stops steering on its first try)")
        ->type_name("N");
    cli.add_option("--ui-dump", o.uiDump,
                   "Write a JSON line of the screens' layout to FILE each time a screen opens or closes");
    cli.add_option("--safe-area", o.safeAreaText,
                   "Keep the interface clear of insets from the window's edges, in pixels (a phone's notch)")
        ->type_name("L,T,R,B");
}

std::optional<std::uint64_t> ParseCount(const std::string& text, std::uint64_t max) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value > max) return std::nullopt;
    return value;
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pushrun";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/pushrun";
    return "pushrun-data";
}

const std::vector<std::string>& RequiredResources() {
    static const std::vector<std::string> required = {"Configs/AppConfig"};
    return required;
}

namespace {

// Empty when `dir` is (or could be made) a folder this process can write into; else the reason.
std::string PrepareWritableFolder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return ec.message();
    if (!fs::is_directory(dir, ec)) return "it is not a folder";
    // Access rights alone do not tell (read-only mounts, root): write and remove a file.
    const fs::path probe = dir / (".pushrun-write-test-" + std::to_string(::getpid()));
    {
        std::ofstream out(probe, std::ios::binary);
        out << "ok";
        out.flush();
        if (!out) return "a file cannot be written there";
    }
    fs::remove(probe, ec);
    return {};
}

}  // namespace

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

    if (o.dataDirText && o.dataDirText->empty()) {
        v.errors.push_back("--data-dir is empty: name a folder (leave the option out for the default)");
    } else {
        o.dataDir = o.dataDirText ? *o.dataDirText : DefaultDataDir();
        if (const std::string why = PrepareWritableFolder(o.dataDir); !why.empty())
            v.errors.push_back("the data folder " + o.dataDir + " cannot be used (" + why +
                               "); nothing could be saved");
    }

    if (o.resourcesText && o.resourcesText->empty()) {
        v.errors.push_back("--resources is empty: name a folder (leave the option out for the default)");
    } else {
        o.resources = o.resourcesText ? *o.resourcesText : platform::Resources::DefaultRoot().string();
        std::error_code ec;
        if (!fs::is_directory(o.resources, ec)) {
            v.errors.push_back("the resources folder " + o.resources + " does not exist");
        } else {
            for (const std::string& path : RequiredResources()) {
                bool found = false;
                for (const char* ext : {"", ".json", ".txt", ".bytes"})
                    found = found || fs::is_regular_file(fs::path(o.resources) / (path + ext), ec);
                if (!found)
                    v.errors.push_back("the resources folder " + o.resources + " has no " + path +
                                       " (.json); the game cannot start without it");
            }
        }
    }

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
        for (; parsed < 4 && at <= t.size(); ++parsed) {
            const std::size_t comma = std::min(t.find(',', at), t.size());
            const auto n = ParseCount(t.substr(at, comma - at), 100'000);
            if (!n) break;
            o.safeArea[parsed] = static_cast<int>(*n);
            at = comma + 1;
        }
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
        if (const auto n = ParseCount(*o.autoplayFailText, 1'000'000); n && *n > 0)
            o.autoplayFail = static_cast<int>(*n);
        else
            v.errors.push_back("--autoplay-fail " + *o.autoplayFailText +
                               ": give a level number from 1 to 1000000");
        if (!o.autoplay)
            v.warnings.push_back("--autoplay-fail steers the autoplay bot; ignored without --autoplay");
    }
    if (o.headless && !o.screenshot.empty())
        v.errors.push_back(
            "--screenshot needs a window; run without --headless (SDL_VIDEODRIVER=offscreen needs no "
            "display)");
    return v;
}

}  // namespace app
