/*
 * Builds the ad settings from defaults, a JSON file and the environment, driven by one table. Each
 * row ties a JSON key and a variable name to a struct member and a kind of value. Both sources
 * pass their numbers through the same check, which stores the value or logs and leaves the member
 * as it was. The environment pass runs second, so it overrides the file, and a rejected variable
 * leaves the file's value in force.
 */
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/sdk/MediationTypes.h"

namespace platform::sdk {
namespace {

enum class Kind { Chance, Seconds, SecondsOrOff };

struct Field {
    const char* key;
    const char* env;
    Kind kind;
    double MediationSettings::*seconds;
    float MediationSettings::*chance;
};

// Apply dereferences the member pointer that belongs to the row's kind without a null check:
// Chance needs `chance` set, the other two need `seconds`. A new row is enough for both sources to
// read a setting.
const Field kFields[] = {
    {"fillRate", "PUSHRUN_AD_FILL_RATE", Kind::Chance, nullptr, &MediationSettings::fillRate},
    {"loadDelay", "PUSHRUN_AD_LOAD_DELAY", Kind::Seconds, &MediationSettings::loadDelay, nullptr},
    {"showFailRate", "PUSHRUN_AD_SHOW_FAIL_RATE", Kind::Chance, nullptr, &MediationSettings::showFailRate},
    {"autoCloseAfter", "PUSHRUN_AD_AUTO_CLOSE", Kind::SecondsOrOff, &MediationSettings::autoCloseAfter,
     nullptr},
    {"closeEarlyRate", "PUSHRUN_AD_CLOSE_EARLY_RATE", Kind::Chance, nullptr,
     &MediationSettings::closeEarlyRate},
    {"rewardedSeconds", "PUSHRUN_AD_REWARDED_SECONDS", Kind::Seconds, &MediationSettings::rewardedSeconds,
     nullptr},
    {"interstitialSeconds", "PUSHRUN_AD_INTERSTITIAL_SECONDS", Kind::Seconds,
     &MediationSettings::interstitialSeconds, nullptr},
    {"retryDelay", "PUSHRUN_AD_RETRY_DELAY", Kind::Seconds, &MediationSettings::retryDelay, nullptr},
};

// Stores `value` (from `source`) into the field, or logs why not.
void Apply(MediationSettings& s, const Field& f, double value, const std::string& source) {
    // NaN must be caught here: it is neither below 0 nor above 1, so it would pass the range
    // checks. strtod accepts "nan" and "inf", so the environment can deliver both.
    if (!std::isfinite(value)) {
        Log::Warning("{}: {} must be a finite number; ignored", source, f.key);
        return;
    }
    switch (f.kind) {
        case Kind::Chance:
            if (value < 0 || value > 1) {
                Log::Warning("{}: {} must lie between 0 and 1, got {}; kept {}", source, f.key, value,
                             s.*f.chance);
                return;
            }
            s.*f.chance = static_cast<float>(value);
            return;
        case Kind::Seconds:
            if (value < 0) {
                Log::Warning("{}: {} must not be negative, got {}; kept {}", source, f.key, value,
                             s.*f.seconds);
                return;
            }
            s.*f.seconds = value;
            return;
        case Kind::SecondsOrOff:
            // A negative number means off and is stored as -1, so -7 becomes -1.0, while 0 stays a
            // valid time.
            s.*f.seconds = value < 0 ? -1.0 : value;
            return;
    }
}

}  // namespace

MediationSettings MediationSettings::Load(const std::string& path) {
    MediationSettings s;
    if (std::ifstream in{path, std::ios::binary}) {
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, malformed text comes back as a discarded value, and loading
        // goes on to the environment.
        const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Log::Warning("{}: not a JSON object; the ad settings keep their defaults", path);
        } else {
            for (const Field& f : kFields) {
                auto it = doc.find(f.key);
                if (it == doc.end()) continue;
                // Booleans stand for 1 and 0 in chances only; a true for loadDelay ends in the
                // warning below.
                if (it->is_boolean() && f.kind == Kind::Chance)
                    Apply(s, f, it->get<bool>() ? 1.0 : 0.0, path);
                else if (it->is_number())
                    Apply(s, f, it->get<double>(), path);
                else
                    Log::Warning("{}: {} must be a number; ignored", path, f.key);
            }
            for (const auto& [key, value] : doc.items()) {
                bool known = false;
                for (const Field& f : kFields) known = known || key == f.key;
                if (!known) Log::Warning("{}: unknown setting \"{}\" ignored", path, key);
            }
        }
    }
    for (const Field& f : kFields) {
        const char* raw = std::getenv(f.env);
        if (!raw || !*raw) continue;
        const std::string text = raw;
        if (f.kind == Kind::Chance && (text == "true" || text == "false")) {
            Apply(s, f, text == "true" ? 1.0 : 0.0, f.env);
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(raw, &end);
        // The whole text must be a number: "5s" stops at the s and is refused, not read as 5.
        if (end == raw || *end != '\0') {
            Log::Warning("{}: \"{}\" is not a number; ignored", f.env, text);
            continue;
        }
        Apply(s, f, value, f.env);
    }
    return s;
}

}  // namespace platform::sdk
