#pragma once
// Small helpers of the configuration and tracking layer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VantoGames::Config {

// A map of texts in the caller's order; a value may be absent.
using StringMap = std::vector<std::pair<std::string, std::optional<std::string>>>;

class GameUtils {
public:
    GameUtils() = delete;

    static constexpr const char* kUserLabelKey = "userLabel";

    // The stored "userLabel"; empty when none.
    static std::string GetUserLabel();
    // Stores `label` under "userLabel" and writes the stored settings out.
    static void SetUserLabel(const std::string& label);

    // {"k": "v","k2": "v2"}: entries in order, an absent value as "". Quotes, backslashes and
    // control characters are escaped so the text is valid JSON.
    static std::string DictionaryToJson(const StringMap& map);

    // `pattern` with "{0}" replaced by `version` and "{1}" by `timeMs`; "{{" and "}}" stand for
    // single braces; anything else is kept as it stands.
    static std::string FormatConfigUrl(std::string_view pattern, std::string_view version,
                                       std::int64_t timeMs);

    // `text` with the value of every member named like a secret ("veskKey", "appKey",
    // "trackingKey", "...Secret", "...Token", "password", ...) replaced by "***": a text keeps its
    // quotes, a number or literal becomes the text "***" ("appKey": 123 -> "appKey": "***"), so
    // a JSON body stays JSON. Works on any text, JSON or not; everything else is kept byte for byte.
    static std::string MaskSecrets(std::string_view text);
    static bool IsSecretName(std::string_view name);

    // The version name the build declares.
    static std::string AppVersion();
};

}  // namespace VantoGames::Config
