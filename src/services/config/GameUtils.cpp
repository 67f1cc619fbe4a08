#include "services/config/GameUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/storage/PlayerPrefs.h"
#include "platform/text/Json.h"

#ifndef PUSHRUN_VERSION
#define PUSHRUN_VERSION "0.0"
#endif

namespace VantoGames::Config {

std::string GameUtils::GetUserLabel() {
    return platform::PlayerPrefs::GetString(kUserLabelKey, "");
}

void GameUtils::SetUserLabel(const std::string& label) {
    platform::PlayerPrefs::SetString(kUserLabelKey, label);
    // The label must survive this run, or the next start would draw again.
    platform::PlayerPrefs::Save();
}

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        // Unsigned, because where char is signed the UTF-8 bytes from 0x80 up would be negative
        // and count as below 0x20; this way they pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
}

}  // namespace

std::string GameUtils::DictionaryToJson(const StringMap& map) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ',';
        first = false;
        out += '"';
        AppendEscaped(out, key);
        out += "\": \"";
        if (value) AppendEscaped(out, *value);
        out += '"';
    }
    out += '}';
    return out;
}

std::string GameUtils::FormatConfigUrl(std::string_view pattern, std::string_view version,
                                       std::int64_t timeMs) {
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Doubled braces are tested before the placeholders, so "{{0}}" becomes the text "{0}" and
        // not the version in braces. A lone brace or an unknown "{2}" falls through to the last
        // branch.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
        } else if (c == '{' && pattern.substr(i, 3) == "{0}") {
            out += version;
            i += 2;
        } else if (c == '{' && pattern.substr(i, 3) == "{1}") {
            out += std::to_string(timeMs);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool GameUtils::IsSecretName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto ends = [&](std::string_view s) {
        return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
    };
    // "key" counts only at the end of the name, the other words anywhere: "appKey" and "tokenId"
    // match, "keyboard" does not.
    return ends("key") || lower.find("secret") != std::string::npos ||
           lower.find("token") != std::string::npos || lower.find("password") != std::string::npos;
}

std::string GameUtils::MaskSecrets(std::string_view text) {
    // A small scan over the string tokens: a string followed by ':' is a member name, and the
    // string right after the colon of a secret member is its value.
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    bool maskNext = false;  // the last token was the colon after a secret member name
    std::string lastString;
    bool lastWasString = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end, text.size());
            const std::string_view content = text.substr(i + 1, end - i - 1);
            if (maskNext) {
                out += "\"***";
                if (end < text.size()) out += '"';
                maskNext = false;
                lastWasString = false;
            } else {
                out.append(text.substr(i, std::min(end + 1, text.size()) - i));
                lastString.assign(content);
                // A name written with escapes ("app\u004bey") is judged as it reads.
                if (content.find('\\') != std::string_view::npos) {
                    const auto decoded = platform::Json::Parse("\"" + lastString + "\"");
                    if (decoded && decoded->is_string()) lastString = decoded->get<std::string>();
                }
                lastWasString = true;
            }
            i = end + 1;
            continue;
        }
        if (maskNext && !std::isspace(static_cast<unsigned char>(c)) && c != '{' && c != '[') {
            // A number or a literal as the secret's value ("appKey": 123456789012).
            std::size_t end = i;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
                   text[end] != ',' && text[end] != '}' && text[end] != ']' && text[end] != '"')
                ++end;
            if (end > i) {
                out += "\"***\"";
                i = end;
                maskNext = false;
                lastWasString = false;
                continue;
            }
        }
        out += c;
        ++i;
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (c == ':') {
            maskNext = lastWasString && IsSecretName(lastString);
        } else {
            maskNext = false;
        }
        lastWasString = false;
    }
    return out;
}

std::string GameUtils::AppVersion() {
    return PUSHRUN_VERSION;
}

}  // namespace VantoGames::Config
