/*
 * Turns a moment in milliseconds into local calendar fields, and calendar fields into a count that
 * can be subtracted. Moments come from the system clock or from a replaceable source guarded by a
 * mutex. Differences go through day numbers, so month lengths and leap years need no special care
 * there.
 */
#include "platform/text/DateTime.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace platform {
namespace {

std::mutex g_sourceMutex;
std::function<std::int64_t()> g_source;

// Days from 1970-01-01 to a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted to round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

}  // namespace

std::int64_t Clock::UnixTimeMs() {
    {
        std::lock_guard lock(g_sourceMutex);
        // The source runs with the lock held, so it must not call back into Clock.
        if (g_source) return g_source();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::SetSource(std::function<std::int64_t()> source) {
    std::lock_guard lock(g_sourceMutex);
    g_source = std::move(source);
}

LocalDateTime LocalDateTime::Now() {
    return FromUnixMs(Clock::UnixTimeMs());
}

LocalDateTime LocalDateTime::FromUnixMs(std::int64_t ms) {
    std::int64_t seconds = ms / 1000;
    // Rounds down before 1970: -1500 ms gives -1 by division, then -2.
    if (ms % 1000 < 0) --seconds;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool LocalDateTime::IsValid() const {
    // The month is checked before DaysInMonth uses it as an index.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

std::int64_t LocalDateTime::WallClockMs() const {
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return ((days * 24 + hour) * 60 + minute) * 60000ll + second * 1000ll;
}

double DaysBetween(const LocalDateTime& a, const LocalDateTime& b) {
    // Negative when b is earlier; twelve hours give 0.5.
    return static_cast<double>(b.WallClockMs() - a.WallClockMs()) / 86400000.0;
}

}  // namespace platform
