// The shell services: the executable's directory, formatting, the fatal-error exit.
#include "platform/shell_services.h"

#include <cstdarg>
#include <cstdio>

#include "platform/afxmodule.h"

CString GetAppDirectory() {
    CString path = AfxGetModuleFileName();
    // An empty or relative path ends the run through the fatal-error exit.
    if (path.empty() || path.front() != '/') {
        std::fprintf(stderr, "zintok: the executable's own path is unknown\n");
        AbortToStartup();
    }
    // The path starts with '/', so a separator is always found. Keeping up to it gives, for
    // example, "/opt/z/" from "/opt/z/zintok".
    path.resize(path.find_last_of('/') + 1);
    return path;
}

void AbortToStartup() { throw CReturnToStartup(); }

void FormatString(CString& result, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 1023 characters.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    result = buffer;
}
