// Time: the clock (replaceable by tests), the tick count, and the time classes' formats.
#include <cstdio>

#include "platform/testing.h"

namespace {
// Null means AfxTime reads the system clock. A test sets a function here through AfxSetTimeSource
// to fix the time.
time_t (*g_timeSource)() = nullptr;
}

time_t AfxTime() {
    if (g_timeSource != nullptr)
        return g_timeSource();
    return std::time(nullptr);
}

// Passing nullptr hands AfxTime back to the system clock.
void AfxSetTimeSource(time_t (*source)()) {
    g_timeSource = source;
}

DWORD GetTickCount() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    // Milliseconds come from the seconds and nanoseconds: 2 s and 500000000 ns give 2500. The cast
    // below keeps only what fits in a DWORD.
    const auto ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

CString CTime::Format(const char* format) const {
    const time_t t = m_time;
    tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return CString();
    char buffer[128];
    // strftime returns 0 when the text does not fit in the 128 bytes or is empty, and either way
    // the result is an empty string.
    if (std::strftime(buffer, sizeof buffer, format, &local) == 0)
        return CString();
    return CString(buffer);
}

CString CTimeSpan::Format(const char* format) const {
    CString result;
    char number[32];
    // The specifiers are days, hours of the day, minutes of the hour and seconds of the minute.
    // For example, 90061 s gives %D 1, %H 01, %M 01 and %S 01. Any other character after % is
    // copied as is, so %% gives %.
    for (const char* p = format; *p != '\0' && result.size() < 127; ++p) {
        if (*p != '%') {
            result += *p;
            continue;
        }
        // A lone % at the very end is dropped.
        const char spec = *++p;
        if (spec == '\0')
            break;
        switch (spec) {
        case 'D':
            std::snprintf(number, sizeof number, "%ld", static_cast<long>(m_span / 86400));
            result += number;
            break;
        case 'H':
            std::snprintf(number, sizeof number, "%02d",
                          static_cast<int>(m_span / 3600 - (m_span / 86400) * 24));
            result += number;
            break;
        case 'M':
            std::snprintf(number, sizeof number, "%02d",
                          static_cast<int>(m_span / 60 - (m_span / 3600) * 60));
            result += number;
            break;
        case 'S':
            std::snprintf(number, sizeof number, "%02d",
                          static_cast<int>(m_span - (m_span / 60) * 60));
            result += number;
            break;
        default:
            result += spec;
            break;
        }
    }
    // A number appended near the limit can pass 127 characters, so the text is cut back.
    if (result.size() > 127)
        result.resize(127);
    return result;
}
