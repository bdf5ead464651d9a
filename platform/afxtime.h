// Time services: the clock (replaceable by tests), the tick count, and the time classes' formats.
#pragma once

#include <ctime>

#include "platform/afxtypes.h"

// Seconds since 1970 as the run-time library's time() gives them; tests may replace the source.
int32_t AfxTime();
void AfxSetTimeSource(int32_t (*source)()); // nullptr restores the system clock

// Milliseconds since the system started.
DWORD GetTickCount();

class CTime {
public:
    explicit CTime(int32_t t) : m_time(t) {}
    static CTime GetCurrentTime() { return CTime(AfxTime()); }
    int32_t GetTime() const { return m_time; }
    // strftime on the local time into 128 bytes; "" when that fails.
    CString Format(const char* format) const;

private:
    int32_t m_time;
};

class CTimeSpan {
public:
    explicit CTimeSpan(int32_t seconds) : m_span(seconds) {}
    int32_t GetTotalSeconds() const { return m_span; }
    // %D days, %H hours of the day, %M minutes, %S seconds; any other character after % stands
    // for itself. Truncating 32-bit divisions, so negative spans print their minus signs.
    CString Format(const char* format) const;

private:
    int32_t m_span;
};
