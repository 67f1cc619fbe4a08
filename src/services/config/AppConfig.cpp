/*
 * Supplies the build-time application record, read from its JSON resource on first use and held in
 * one slot for the whole process. Localized entries are chosen by language code, with the first
 * entry as the fallback.
 */
#include "services/config/AppConfig.h"

#include <mutex>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/text/Culture.h"

namespace VantoGames::BuildTools::Config {

namespace {

constexpr const char* kResourcePath = "Configs/AppConfig";

AppConfig ReadRecord() {
    AppConfig record;
    if (const auto text = platform::Resources::LoadText(kResourcePath)) {
        platform::Json::ReadInto(*text, record, kResourcePath);
    }
    if (record.localizedConfigs.empty()) {
        platform::Log::Error("{}: no localized entry; no configuration address and no analytics key",
                             kResourcePath);
    }
    return record;
}

// A function-local static is built on the first call, so code running during static initialization
// can already use the record.
std::optional<AppConfig>& Slot() {
    static std::optional<AppConfig> slot;
    return slot;
}

}  // namespace

const AppConfig& AppConfig::Instance() {
    std::optional<AppConfig>& slot = Slot();
    if (!slot) slot = ReadRecord();
    return *slot;
}

void AppConfig::Reload() {
    // The record is replaced in place: a reference from an earlier Instance() call then shows the
    // new values, but pointers into its old strings or lists may dangle.
    Slot() = ReadRecord();
}

std::string AppConfig::lang() {
    // The desktop's system language is the culture the text utilities use (PUSHRUN_CULTURE, else
    // the locale): "zh-CN", "zh-TW", "zh-Hans", ... all read as Chinese.
    return platform::Culture::Current().language() == "zh" ? "cn" : "en";
}

LocalizedConfig AppConfig::GetLocalizedConfig(const std::string& langName) const {
    for (const LocalizedConfig& entry : localizedConfigs) {
        if (entry.lang == langName) return entry;
    }
    if (localizedConfigs.empty()) return LocalizedConfig{};
    return localizedConfigs.front();
}

}  // namespace VantoGames::BuildTools::Config
