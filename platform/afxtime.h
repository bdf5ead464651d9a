// Time services: the clock (replaceable by tests), the tick count, and the time classes' formats.
#pragma once

#include <ctime>

#include "base/basic_types.h"

// Seconds since 1970 as the run-time library's time() gives them, in the system's own width, so
// the clock goes on past 2038; tests may replace the source.
time_t AfxTime();
void AfxSetTimeSource(time_t (*source)()); // nullptr restores the system clock

// Milliseconds since the system started.
DWORD GetTickCount();

class CTime {
public:
    explicit CTime(time_t t) : m_time(t) {}
    // strftime on the local time into 128 bytes; "" when that fails.
    CString Format(const char* format) const;

private:
    time_t m_time;
};

// A span of time in the original's 32-bit arithmetic: a difference of two times is taken modulo
// 2^32 seconds, and the format's divisions truncate, so negative spans print their minus signs.
class CTimeSpan {
public:
    explicit CTimeSpan(time_t seconds)
        : m_span(static_cast<int32_t>(static_cast<uint32_t>(seconds))) {}
    // %D days, %H hours of the day, %M minutes, %S seconds; any other character after % stands
    // for itself.
    CString Format(const char* format) const;

private:
    int32_t m_span;
};
