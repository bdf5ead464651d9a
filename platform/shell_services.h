// The shell services: the executable's directory, formatting, the fatal-error exit.
#pragma once

#include "base/basic_types.h"

// Thrown by the fatal-error exit; only the application's start-up routine catches it.
struct CReturnToStartup {};

// The executable's directory, ending in its separator. Without an absolute path for the
// executable it takes the fatal-error exit: the dictionary must never be read or saved in
// whatever folder the program happened to be started from.
CString GetAppDirectory();

// Leaves every handler and modal run and returns to the start-up routine; never returns.
[[noreturn]] void AbortToStartup();

// printf-style formatting into a buffer of 1024 characters (terminating NUL included).
void FormatString(CString& result, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
