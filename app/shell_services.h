// What the application shell offers the rest of the program: paths, formatting, the fatal exit.
#pragma once

#include "platform/afxtypes.h"

// The executable's directory, ending in its separator.
CString GetAppDirectory();

// Leaves every handler and modal run and returns to the start-up routine; never returns.
[[noreturn]] void AbortToStartup();

// printf-style formatting into a buffer of 1024 characters (terminating NUL included).
void FormatString(CString& result, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
