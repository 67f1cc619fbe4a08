#pragma once
// Wall-clock time: milliseconds since 1970 UTC, and local dates and times.
#include <cstdint>
#include <functional>

namespace platform {

namespace Clock {
// Milliseconds since 1970-01-01 00:00:00 UTC.
std::int64_t UnixTimeMs();
// Replaces the system clock (replays, tests); an empty function restores it.
void SetSource(std::function<std::int64_t()> source);
}  // namespace Clock

// A local date and time to the second, as the device's clock shows it.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    static LocalDateTime Now();
    // The local reading of a moment, in the device's time zone.
    static LocalDateTime FromUnixMs(std::int64_t ms);
    // Whether the fields name a real calendar date and time of day.
    bool IsValid() const;
    // The reading as milliseconds since 1970-01-01 0:00 of the same clock, ignoring time zones:
    // the difference of two readings is the wall-clock time between them.
    std::int64_t WallClockMs() const;

    bool operator==(const LocalDateTime&) const = default;
};

// Days between two readings (b - a), with fraction.
double DaysBetween(const LocalDateTime& a, const LocalDateTime& b);

}  // namespace platform
