#pragma once
// The device culture's general date-and-time form, written and read back:
//   zh-CN  "1970/10/17 0:00:00"        (yyyy/M/d H:mm:ss)
//   en-US  "10/17/1970 12:00:00 AM"    (M/d/yyyy h:mm:ss tt)
// The current culture is a setting (SetCurrent, or the environment variable PUSHRUN_CULTURE),
// else the system locale (LC_ALL, LC_TIME, LANG).
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/DateTime.h"

namespace platform {

struct Culture {
    std::string name;            // "zh-CN"; empty for the invariant culture
    std::string generalPattern;  // letters y M d H h m s t, everything else literal
    std::string am, pm;          // the "tt" designators

    // "zh" for "zh-CN"; empty for the invariant culture.
    std::string language() const;

    std::string Format(const LocalDateTime& time) const;
    // Reads this culture's general form, also without seconds or without a time, and falls back to
    // the year-first forms ("1970/10/17 0:00:00", "1970-10-17 00:00:00", "1970-10-17T00:00:00").
    std::optional<LocalDateTime> Parse(std::string_view text) const;

    static const Culture& Current();
    // "" returns to the system locale. An unknown name falls back as Find does, with a log line.
    static void SetCurrent(std::string_view name);
    // The culture of that name; else one of the same language; else the invariant culture.
    static const Culture& Find(std::string_view name);
    static const Culture& Invariant();
    // "zh_CN.UTF-8" -> "zh-CN"; "C", "POSIX" and "" -> "".
    static std::string NameFromLocale(std::string_view locale);
    // The culture name the system locale asks for.
    static std::string SystemName();
};

}  // namespace platform
