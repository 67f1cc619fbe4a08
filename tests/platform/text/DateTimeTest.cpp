/*
 * Checks the text forms of dates per culture, the choice of the current culture, and the clock
 * with its local readings. Formatting and parsing are tested as a pair on the same table, then
 * parsing alone on loose and impossible input. The later tests change state shared by the whole
 * process, namely environment variables, the current culture and the clock source. ScopedEnv
 * undoes the first of these by itself, while the other two are reset by explicit calls.
 */
#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/text/Culture.h"

using namespace platform;

namespace {

// Sets (or clears) an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before setenv runs, since that call may invalidate the pointer from
    // getenv. Only the pointer to the name is kept, so the name must outlive the object, as a
    // literal does. tzset makes the C library take up a changed TZ.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
        ::tzset();
    }
    // Objects are destroyed in reverse order, so nested changes of the same variable unwind to the
    // value before the first one.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
        ::tzset();
    }

private:
    const char* name_;
    // No value means the variable was not set before, which differs from being set to an empty
    // text: the destructor then removes it.
    std::optional<std::string> old_;
};

}  // namespace

TEST(DateTimeTest, GeneralFormsRoundTrip) {
    const struct {
        const char* culture;
        LocalDateTime time;
        const char* text;
    } cases[] = {
        {"zh-CN", {1970, 10, 17, 0, 0, 0}, "1970/10/17 0:00:00"},
        {"zh-CN", {2024, 2, 29, 23, 59, 58}, "2024/2/29 23:59:58"},
        {"en-US", {1970, 10, 17, 0, 0, 0}, "10/17/1970 12:00:00 AM"},
        {"en-US", {2001, 1, 2, 13, 5, 9}, "1/2/2001 1:05:09 PM"},
        {"en-US", {2001, 1, 2, 12, 0, 0}, "1/2/2001 12:00:00 PM"},
        {"zh-TW", {1970, 10, 17, 15, 4, 0}, "1970/10/17 下午 03:04:00"},
        {"de-DE", {1970, 10, 17, 0, 0, 0}, "17.10.1970 00:00:00"},
        {"ja-JP", {1970, 1, 7, 8, 9, 10}, "1970/01/07 8:09:10"},
        {"", {1970, 10, 17, 0, 0, 0}, "10/17/1970 00:00:00"},
    };
    // Every row is checked both ways. In en-US hour 0 is written as 12 AM, hour 12 as 12 PM and
    // hour 13 as 1 PM, so the marker is needed to get the hour back.
    for (const auto& c : cases) {
        const Culture& culture = Culture::Find(c.culture);
        EXPECT_EQ(culture.Format(c.time), c.text) << c.culture;
        EXPECT_EQ(culture.Parse(c.text), c.time) << c.culture << " " << c.text;
    }
}

TEST(DateTimeTest, ParsingIsLenientButRejectsImpossibleTimes) {
    const Culture& us = Culture::Find("en-US");
    const Culture& cn = Culture::Find("zh-CN");
    const LocalDateTime start{1970, 10, 17, 0, 0, 0};
    // The stored default is written year first; every culture reads it.
    EXPECT_EQ(us.Parse("1970/10/17 0:00:00"), start);
    EXPECT_EQ(Culture::Find("de-DE").Parse("1970/10/17 0:00:00"), start);
    EXPECT_EQ(cn.Parse("  1970/10/17   0:00:00 "), start);
    EXPECT_EQ(cn.Parse("1970/10/17"), start);
    EXPECT_EQ(cn.Parse("1970/10/17 0:00"), start);
    EXPECT_EQ(cn.Parse("1970-10-17T00:00:00"), start);
    EXPECT_EQ(us.Parse("10/17/1970 12:00:00 am"), start);
    // Without a marker the hour is read on the 24-hour clock, even in en-US; 13 together with PM
    // is rejected below.
    EXPECT_EQ(us.Parse("10/17/1970 13:00:00"), (LocalDateTime{1970, 10, 17, 13, 0, 0}));
    for (const char* bad :
         {"", "garbage", "1970/13/1 0:00:00", "1970/2/29 0:00:00", "1970/10/17 24:00:00",
          "1970/10/17 0:60:00", "10/17/1970 13:00:00 PM", "70/10/17 0:00:00", "1970/10/17 0:00:00 extra"}) {
        // The range checks know the calendar: 1970 is no leap year, so February 29 fails, while
        // the same day in 2024 is accepted above.
        EXPECT_FALSE(cn.Parse(bad).has_value()) << bad;
        EXPECT_FALSE(us.Parse(bad).has_value()) << bad;
    }
}

TEST(DateTimeTest, TheCultureComesFromASettingOrTheSystemLocale) {
    const struct {
        const char* locale;
        const char* name;
    } locales[] = {{"zh_CN.UTF-8", "zh-CN"}, {"en_US", "en-US"}, {"de_DE@euro", "de-DE"}, {"C", ""},
                   {"C.UTF-8", ""},          {"POSIX", ""}};
    // The encoding after the dot and the modifier after the at sign are cut off, and the
    // underscore becomes a hyphen.
    for (const auto& l : locales) EXPECT_EQ(Culture::NameFromLocale(l.locale), l.name) << l.locale;

    const struct {
        const char* asked;
        const char* found;
    } fallbacks[] = {{"zh-SG", "zh-CN"},
                     {"zh-Hans", "zh-CN"},
                     {"zh-HK", "zh-TW"},
                     {"en-AU", "en-US"},
                     {"EN-gb", "en-GB"},
                     {"xx-YY", ""},
                     {"", ""}};
    // An unknown region falls back to a culture of the same language, as en-AU does to en-US, and
    // letter case is ignored. Chinese is split: zh-SG leads to zh-CN but zh-HK to zh-TW.
    for (const auto& f : fallbacks) EXPECT_EQ(Culture::Find(f.asked).name, f.found) << f.asked;

    // Cleared first, because this variable wins over the locale and a value from the developer's
    // shell would decide the checks below.
    ScopedEnv noSetting("PUSHRUN_CULTURE", nullptr);
    ScopedEnv all("LC_ALL", "zh_CN.UTF-8");
    EXPECT_EQ(Culture::Current().name, "zh-CN");
    {
        ScopedEnv setting("PUSHRUN_CULTURE", "de-DE");
        EXPECT_EQ(Culture::Current().name, "de-DE");
    }
    Culture::SetCurrent("en-US");
    EXPECT_EQ(Culture::Current().Format({1970, 10, 17, 0, 0, 0}), "10/17/1970 12:00:00 AM");
    // Ends the choice made by SetCurrent, so LC_ALL decides again.
    Culture::SetCurrent("");
    EXPECT_EQ(Culture::Current().name, "zh-CN");
    // LANG counts only once LC_ALL and LC_TIME are both out of the way.
    ScopedEnv none("LC_ALL", nullptr);
    ScopedEnv time("LC_TIME", nullptr);
    ScopedEnv lang("LANG", "en_GB.UTF-8");
    EXPECT_EQ(Culture::Current().name, "en-GB");
}

TEST(DateTimeTest, ClockAndLocalReadings) {
    const std::int64_t now = Clock::UnixTimeMs();
    EXPECT_NEAR(static_cast<double>(now) / 1000.0, static_cast<double>(std::time(nullptr)), 5.0);
    // 1970-10-17 is 289 days after the epoch. The int64_t factor matters, as the product of about
    // 25 billion overflows 32 bits. The extra 1500 ms read as second 1, since fractions are
    // dropped.
    Clock::SetSource([] { return std::int64_t{86400000} * 289 + 1500; });
    EXPECT_EQ(Clock::UnixTimeMs(), 86400000ll * 289 + 1500);
    {
        ScopedEnv utc("TZ", "UTC");
        EXPECT_EQ(LocalDateTime::Now(), (LocalDateTime{1970, 10, 17, 0, 0, 1}));
        // Times before the epoch round down: -1 ms belongs to the last second of 1969, not to
        // second 0 of 1970.
        EXPECT_EQ(LocalDateTime::FromUnixMs(-1), (LocalDateTime{1969, 12, 31, 23, 59, 59}));
    }
    {
        // POSIX counts the offset westward, so -8 means eight hours ahead of UTC.
        ScopedEnv east("TZ", "CST-8");  // POSIX form: needs no zone database
        EXPECT_EQ(LocalDateTime::FromUnixMs(0), (LocalDateTime{1970, 1, 1, 8, 0, 0}));
    }
    // The source is shared by the whole process and would otherwise stay frozen for later tests.
    Clock::SetSource({});
    EXPECT_NEAR(static_cast<double>(Clock::UnixTimeMs()), static_cast<double>(now), 60000.0);

    const LocalDateTime a{1970, 10, 17, 0, 0, 0};
    EXPECT_EQ(a.WallClockMs(), 86400000ll * 289);
    EXPECT_DOUBLE_EQ(DaysBetween(a, {1970, 10, 18, 12, 0, 0}), 1.5);
    // 2024 is a leap year, so February 29 lies between the two dates and makes it two days.
    EXPECT_DOUBLE_EQ(DaysBetween({2024, 2, 28, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}), 2.0);
    EXPECT_LT(DaysBetween({2000, 1, 2, 0, 0, 0}, a), 0.0);
}
