// The application record: a refused record names itself in an error line; any accepted one gives
// a localized entry for every language and a configuration address for any pattern.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "services/config/AppConfig.h"
#include "services/config/GameUtils.h"

using VantoGames::BuildTools::Config::AppConfig;
using VantoGames::BuildTools::Config::LocalizedConfig;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    platform::LogCapture log;
    AppConfig record;
    if (!platform::Json::ReadInto(text, record, "Configs/AppConfig")) {
        fuzz::Check(log.Count(platform::LogLevel::Error, "Configs/AppConfig") > 0,
                    "record refused without a line");
        return 0;
    }
    for (const char* lang : {"en", "cn", ""}) {
        const LocalizedConfig entry = record.GetLocalizedConfig(lang);
        (void)VantoGames::Config::GameUtils::FormatConfigUrl(entry.configURL, record.version, 1767000000000);
    }
    // Any text as an address pattern.
    (void)VantoGames::Config::GameUtils::FormatConfigUrl(text, "0.1", -1);
    return 0;
}
