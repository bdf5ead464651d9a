// The clock's formats: time of day on a 12-hour dial, and spans that drop whole days.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/testing.h"

namespace {
// Seconds since 1970 for a local time on 12 December 2026.
time_t LocalSeconds(int hour, int minute, int second) {
    tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 12;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return mktime(&t);
}
} // namespace

TEST(ClockFormat, TwelveHourTimeOfDayWithoutMarker) {
    const struct { int h, m, s; const char* shown; } cases[] = {
        {13, 5, 9, "01:05:09"}, {0, 30, 0, "12:30:00"}, {12, 0, 0, "12:00:00"},
        {23, 59, 59, "11:59:59"}, {9, 0, 1, "09:00:01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTime(LocalSeconds(c.h, c.m, c.s)).Format("%I:%M:%S"), c.shown) << c.shown;
}

TEST(ClockFormat, SpansShowHoursOfTheDayAndKeepMinusSigns) {
    const struct { int32_t span; const char* shown; } cases[] = {
        {0, "00:00:00"},
        {3723, "01:02:03"},
        {25 * 3600, "01:00:00"},
        {-5, "00:00:-5"},
        {-65, "00:-1:-5"},
        {-3600 - 61, "-1:-1:-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTimeSpan(c.span).Format("%H:%M:%S"), c.shown) << c.span;
}

TEST(ClockFormat, SpanDaysPercentAndOtherCharacters) {
    EXPECT_EQ(CTimeSpan(2 * 86400 + 5).Format("%D days %S%%%x"), "2 days 05%x");
}

TEST(ClockFormat, ReplaceableTimeSource) {
    AfxSetTimeSource([] { return time_t{1234}; });
    EXPECT_EQ(AfxTime(), 1234);
    AfxSetTimeSource(nullptr);
    EXPECT_GT(AfxTime(), 1234);
}

TEST(ClockFormat, TimesAfter2038KeepTheirDateAndSpansTheir32BitArithmetic) {
    setenv("TZ", "UTC0", 1);
    tzset();
    const time_t last32BitSecond = 2147483647;
    EXPECT_EQ(CTime(last32BitSecond + 1).Format("%Y-%m-%d %H:%M:%S"), "2038-01-19 03:14:08");
    EXPECT_EQ(CTime(time_t{4102444800}).Format("%Y %I:%M:%S"), "2100 12:00:00");
    // A span across the old limit is the plain difference, as it was in 32 bits.
    const time_t span = (last32BitSecond + 70) - (last32BitSecond - 5);
    EXPECT_EQ(CTimeSpan(span).Format("%H:%M:%S"), "00:01:15");
}
