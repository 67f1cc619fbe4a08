/*
 * Reads the UI settings from a JSON resource and keeps the defaults for whatever is absent or
 * malformed.
 */
#include "ui/UiSettings.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

UiSettings UiSettings::Load() {
    UiSettings out;
    auto text = platform::Resources::TryLoadText("Ui/Settings");
    if (!text) {
        platform::Log::Warning("UiSettings: no resource Ui/Settings; no store page, no developer aids");
        return out;
    }
    // With exceptions off, bad JSON comes back as a discarded value, which the object test below
    // also catches.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        platform::Log::Warning("UiSettings: Ui/Settings is not a JSON object; using the defaults");
        return out;
    }
    // Each key is taken on its own and only with the right type.
    if (auto it = doc.find("storePageUrl"); it != doc.end() && it->is_string())
        out.storePageUrl = it->get<std::string>();
    if (auto it = doc.find("developerAids"); it != doc.end() && it->is_boolean())
        out.developerAids = it->get<bool>();
    return out;
}
