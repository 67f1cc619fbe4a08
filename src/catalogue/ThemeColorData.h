#pragma once
// ThemeColorData: the theme-file reader. The file ("JSON/ThemeColor") is a JSON array of objects
// with the string members "GroundColor" and "HandrailColor", each six hexadecimal digits RRGGBB
// without a prefix (characters after the sixth are ignored).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ThemeColors.h"
#include "platform/render/Color.h"

class ThemeColorData {
public:
    ThemeColorData() = delete;

    static constexpr const char* DataPath = "JSON/ThemeColor";

    struct JsonColorBase {
        std::string GroundColor;
        std::string HandrailColor;
    };

    // The themes of the theme file, in file order. A file that is missing or does not parse
    // writes one error line naming the file, and the game runs on with the one built-in theme
    // (never with none).
    static std::vector<ThemeColors> Read();
    // The themes of a theme-file text, or nullopt with `error` saying what is wrong.
    static std::optional<std::vector<ThemeColors>> Parse(std::string_view text, std::string* error = nullptr);
    // The built-in theme used when the file cannot be read.
    static ThemeColors BuiltInTheme();

    // A colour string to a colour with alpha 1; nullopt when its first six characters are not six
    // hexadecimal digits.
    static std::optional<platform::Color> Translate(std::string_view color);
    // A two-digit hexadecimal pair to a channel value (its value / 255); nullopt if not hex.
    static std::optional<float> ToFloat(std::string_view value);
};
