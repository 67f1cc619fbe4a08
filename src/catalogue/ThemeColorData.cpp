/*
 * Turns the theme file's JSON text into a list of ground and handrail colours. Read loads the text
 * and hands it to Parse, which checks each element and passes its colour strings through Translate
 * and ToFloat. One bad element rejects the whole list, and Read then logs the reason and returns
 * the built-in theme alone.
 */
#include "catalogue/ThemeColorData.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/text/Json.h"

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<float> ThemeColorData::ToFloat(std::string_view value) {
    if (value.size() < 2) return std::nullopt;
    const int hi = HexDigit(value[0]);
    const int lo = HexDigit(value[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The pair is one byte scaled to 0..1: "7F" gives 7 * 16 + 15 = 127, and 127 / 255 is about
    // 0.498.
    return static_cast<float>(hi * 16 + lo) / 255.0f;
}

std::optional<platform::Color> ThemeColorData::Translate(std::string_view color) {
    if (color.size() < 6) return std::nullopt;
    // "7FC8F8" splits into "7F", "C8" and "F8"; the length check above keeps each substr inside
    // the text.
    const auto r = ToFloat(color.substr(0, 2));
    const auto g = ToFloat(color.substr(2, 2));
    const auto b = ToFloat(color.substr(4, 2));
    if (!r || !g || !b) return std::nullopt;
    return platform::Color(*r, *g, *b, 1.0f);
}

ThemeColors ThemeColorData::BuiltInTheme() {
    // A soft sky-blue floor with coral handrails.
    return ThemeColors(platform::Color32(0x7F, 0xC8, 0xF8), platform::Color32(0xFF, 0x7B, 0x7B));
}

std::optional<std::vector<ThemeColors>> ThemeColorData::Parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<ThemeColors>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string parseError;
    const auto value = platform::Json::Parse(text, &parseError);
    if (!value) return fail("not JSON: " + parseError);
    if (!value->is_array())
        return fail(std::string("expected an array of themes, found ") + value->type_name());
    std::vector<ThemeColors> themes;
    for (std::size_t i = 0; i < value->size(); ++i) {
        const auto& element = (*value)[i];
        if (!element.is_object()) return fail(fmt::format("theme {} is not an object", i));
        ThemeColors theme;
        for (const auto& [member, target] :
             {std::pair<const char*, platform::Color*>{"GroundColor", &theme.groundColor},
              std::pair<const char*, platform::Color*>{"HandrailColor", &theme.handrailColor}}) {
            const auto it = element.find(member);
            // An absent member and one of another JSON type fail alike, so the string reads below
            // cannot throw a type error.
            if (it == element.end() || !it->is_string())
                return fail(fmt::format("theme {} has no text member \"{}\"", i, member));
            const auto colour = Translate(it->get<std::string>());
            if (!colour)
                return fail(fmt::format("theme {}: \"{}\" value \"{}\" is not six hexadecimal digits", i,
                                        member, it->get<std::string>()));
            *target = *colour;
        }
        themes.push_back(theme);
    }
    // An empty array skips the loop; refusing it here keeps Read from returning an empty list.
    if (themes.empty()) return fail("the file holds no themes");
    return themes;
}

std::vector<ThemeColors> ThemeColorData::Read() {
    const auto text = platform::Resources::TryLoadText(DataPath);
    // Stands only when no text was loaded; a failing Parse overwrites it with its own reason.
    std::string error = "the file is missing";
    if (text) {
        if (auto themes = Parse(*text, &error)) return std::move(*themes);
    }
    platform::Log::Error("Theme file \"{}\": {}; using the built-in theme", DataPath, error);
    return {BuiltInTheme()};
}
