/*
 * Writes and reads local dates by small letter patterns, one per known culture. Tokenize splits a
 * pattern into fields and literals; Format and ParseWith both walk those tokens, so the two
 * directions share one reading of the pattern. Culture lookups end in a fixed table whose entries
 * live as long as the program, which is why references can be handed out. The only changeable
 * state is the override name and its flag, guarded by one mutex.
 */
#include "platform/text/Culture.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/engine/Log.h"

namespace platform {
namespace {

// The order matters: Invariant returns entry 0, and Find takes the first entry of a matching
// language, so "en-AU" gets the "en-US" form.
const std::array<Culture, 9>& Table() {
    static const std::array<Culture, 9> table = {{
        {"", "MM/dd/yyyy HH:mm:ss", "AM", "PM"},
        {"en-US", "M/d/yyyy h:mm:ss tt", "AM", "PM"},
        {"en-GB", "dd/MM/yyyy HH:mm:ss", "am", "pm"},
        {"zh-CN", "yyyy/M/d H:mm:ss", "上午", "下午"},
        {"zh-TW", "yyyy/M/d tt hh:mm:ss", "上午", "下午"},
        {"ja-JP", "yyyy/MM/dd H:mm:ss", "午前", "午後"},
        {"de-DE", "dd.MM.yyyy HH:mm:ss", "AM", "PM"},
        {"fr-FR", "dd/MM/yyyy HH:mm:ss", "AM", "PM"},
        {"ru-RU", "dd.MM.yyyy H:mm:ss", "AM", "PM"},
    }};
    return table;
}

// Guards the two override variables below, which must change together.
std::mutex g_mutex;
std::string g_override;
bool g_hasOverride = false;

bool IsPatternLetter(char c) {
    return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's' || c == 't';
}

struct Token {
    char letter = 0;  // 0: literal
    int count = 0;
    std::string literal;
};

// A run of one letter becomes one field with its length, and neighbouring other characters join
// into one literal: "M/dd" gives M of 1, "/", d of 2. Only a lower-case t is a field, so the "T"
// in "yyyy-M-dTH:mm:ss" is a literal.
std::vector<Token> Tokenize(std::string_view pattern) {
    std::vector<Token> out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (IsPatternLetter(c)) {
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            out.push_back({c, static_cast<int>(j - i), {}});
            i = j;
        } else {
            // Start a literal only after a field or at the beginning; otherwise the character
            // extends the last one.
            if (out.empty() || out.back().letter != 0) out.push_back({});
            out.back().literal += c;
            ++i;
        }
    }
    return out;
}

// The width is a minimum: 7 at width 2 gives "07", while 1970 at width 2 stays "1970".
std::string Pad(int value, int width) {
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

// Works on bytes, so the lengths compared are byte lengths, also for UTF-8 designators. The casts
// are needed because tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads `text` by `pattern`. Numbers take one digit up to the field's width (four for years);
// a blank in the pattern matches any run of blanks (or none); the designator is optional.
std::optional<LocalDateTime> ParseWith(std::string_view text, std::string_view pattern,
                                       const Culture& culture) {
    LocalDateTime out;
    // A pattern without a time leaves these at zero, so a bare date reads as midnight.
    out.hour = out.minute = out.second = 0;
    int designator = -1;  // -1 none, 0 am, 1 pm
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    };
    skipBlanks();
    for (const Token& t : Tokenize(pattern)) {
        if (t.letter == 0) {
            for (const char c : t.literal) {
                if (c == ' ') {
                    skipBlanks();
                } else if (at < text.size() && text[at] == c) {
                    ++at;
                } else {
                    return std::nullopt;
                }
            }
            continue;
        }
        if (t.letter == 't') {
            for (int k = 0; k < 2; ++k) {
                const std::string& d = k == 0 ? culture.am : culture.pm;
                // An empty designator would match anywhere, so it is passed over. When neither
                // matches, the position stays put and the hour is taken as written.
                if (!d.empty() && EqualsIgnoreCase(text.substr(at, d.size()), d)) {
                    designator = k;
                    at += d.size();
                    break;
                }
            }
            continue;
        }
        // The number of letters in the pattern is not used here: "M" also reads "10", and "MM"
        // also reads "1".
        const int maxDigits = t.letter == 'y' ? 4 : 2;
        int value = 0, digits = 0;
        while (at < text.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        // Insisting on four year digits keeps the forms apart: "10/17/1970" fails at once against
        // "yyyy/M/d", since only "10" is read for the year.
        if (digits == 0 || (t.letter == 'y' && digits != 4)) return std::nullopt;
        switch (t.letter) {
            case 'y':
                out.year = value;
                break;
            case 'M':
                out.month = value;
                break;
            case 'd':
                out.day = value;
                break;
            case 'H':
                out.hour = value;
                break;
            case 'h':
                out.hour = value;
                break;
            case 'm':
                out.minute = value;
                break;
            case 's':
                out.second = value;
                break;
        }
    }
    skipBlanks();
    // Leftover text fails the pattern, so a date-only pattern cannot accept a full date and time
    // and silently lose the time.
    if (at != text.size()) return std::nullopt;
    if (designator >= 0) {
        // Converts the 12-hour clock. Setting 12 to 0 first makes both halves work: 12 AM becomes
        // 0, 12 PM becomes 0 + 12 = 12, and 1 PM becomes 13. An hour such as 15 beside a
        // designator is refused.
        if (out.hour > 12) return std::nullopt;
        if (out.hour == 12) out.hour = 0;
        if (designator == 1) out.hour += 12;
    }
    // The digits alone allow month 13 or February 30; this check turns them away, so Parse goes on
    // to its next pattern.
    if (!out.IsValid()) return std::nullopt;
    return out;
}

// The pattern with its seconds removed ("H:mm:ss" -> "H:mm") or with its time removed.
std::string WithoutSeconds(const std::string& p) {
    // Whatever follows the seconds is kept: "h:mm:ss tt" becomes "h:mm tt".
    const auto pos = p.find(":ss");
    return pos == std::string::npos ? p : p.substr(0, pos) + p.substr(pos + 3);
}

// Cuts at the first blank, which also removes a designator standing before the time: "yyyy/M/d tt
// hh:mm:ss" becomes "yyyy/M/d".
std::string DateOnly(const std::string& p) {
    const auto pos = p.find(' ');
    return pos == std::string::npos ? p : p.substr(0, pos);
}

}  // namespace

std::string Culture::language() const {
    // Without a hyphen find gives npos, and substr then returns the whole name.
    return name.substr(0, name.find('-'));
}

std::string Culture::Format(const LocalDateTime& time) const {
    std::string out;
    for (const Token& t : Tokenize(generalPattern)) {
        switch (t.letter) {
            case 0:
                out += t.literal;
                break;
            case 'y':
                out += Pad(time.year, t.count >= 3 ? t.count : 2);
                break;
            case 'M':
                out += Pad(time.month, t.count);
                break;
            case 'd':
                out += Pad(time.day, t.count);
                break;
            case 'H':
                out += Pad(time.hour, t.count);
                break;
            case 'h':
                // Hours 0 and 12 are both shown as 12; 13 is shown as 1.
                out += Pad(time.hour % 12 == 0 ? 12 : time.hour % 12, t.count);
                break;
            case 'm':
                out += Pad(time.minute, t.count);
                break;
            case 's':
                out += Pad(time.second, t.count);
                break;
            case 't':
                out += time.hour < 12 ? am : pm;
                break;
        }
    }
    return out;
}

std::optional<LocalDateTime> Culture::Parse(std::string_view text) const {
    // The culture's own forms come first, so an ambiguous "03/04/2024" is read in its own order of
    // day and month. The first pattern that fits the whole text wins.
    const std::string patterns[] = {
        generalPattern,
        WithoutSeconds(generalPattern),
        DateOnly(generalPattern),
        "yyyy/M/d H:mm:ss",
        "yyyy/M/d H:mm",
        "yyyy/M/d",
        "yyyy-M-d H:mm:ss",
        "yyyy-M-dTH:mm:ss",
        "yyyy-M-d",
    };
    for (const std::string& p : patterns)
        if (auto parsed = ParseWith(text, p, *this)) return parsed;
    return std::nullopt;
}

const Culture& Culture::Invariant() {
    return Table()[0];
}

// Tries the exact name, then the Chinese regions, then the language, then the invariant entry. An
// empty name already matches the invariant entry in the first loop.
const Culture& Culture::Find(std::string_view name) {
    for (const Culture& c : Table())
        if (EqualsIgnoreCase(c.name, name)) return c;
    const std::string_view lang = name.substr(0, name.find('-'));
    if (EqualsIgnoreCase(lang, "zh")) {
        // Traditional script regions write the Taiwanese form.
        const bool traditional =
            name.find("TW") != std::string_view::npos || name.find("HK") != std::string_view::npos ||
            name.find("MO") != std::string_view::npos || name.find("Hant") != std::string_view::npos;
        // Both names are in the table, so the inner call returns from its first loop and recursion
        // ends there.
        return Find(traditional ? "zh-TW" : "zh-CN");
    }
    for (const Culture& c : Table())
        if (!c.name.empty() && EqualsIgnoreCase(c.language(), lang)) return c;
    return Invariant();
}

std::string Culture::NameFromLocale(std::string_view locale) {
    // The cut comes before the comparison, so "C.UTF-8" also counts as "C", and "de_DE@euro"
    // becomes "de_DE".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "";
    std::string out(locale);
    for (char& c : out)
        if (c == '_') c = '-';
    return out;
}

std::string Culture::SystemName() {
    // The first variable that is set and not empty decides, even if it names "C"; later ones are
    // then not consulted.
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return NameFromLocale(v);
    return "";
}

// The override wins over the environment variable, which wins over the system locale. The choice
// is made anew on each call.
const Culture& Culture::Current() {
    {
        // The lock must last through Find, which reads the override text through a view.
        std::lock_guard lock(g_mutex);
        if (g_hasOverride) return Find(g_override);
    }
    if (const char* v = std::getenv("PUSHRUN_CULTURE"); v && *v) return Find(v);
    return Find(SystemName());
}

void Culture::SetCurrent(std::string_view name) {
    {
        std::lock_guard lock(g_mutex);
        g_override = name;
        // An empty name clears the flag, so Current falls through to the environment again.
        g_hasOverride = !name.empty();
    }
    if (!name.empty()) {
        const Culture& found = Find(name);
        // A difference in case alone is no fallback and gives no warning; "fr-CA" resolving to
        // "fr-FR" does.
        if (!EqualsIgnoreCase(found.name, name))
            Log::Warning("culture \"{}\" is not known; dates use the form of \"{}\"", name,
                         found.name.empty() ? "invariant" : found.name);
    }
}

}  // namespace platform
