// What the application shell offers the rest of the program: paths, formatting, the fatal exit.
#include "app/shell_services.h"

#include <cstdarg>
#include <cstdio>

#include "platform/afxapp.h"
#include "platform/afxmodule.h"

CString GetAppDirectory() {
    CString path = AfxGetModuleFileName();
    if (path.size() >= 1024)
        path.resize(1023);
    const size_t slash = path.find_last_of('/');
    if (slash != CString::npos)
        path.resize(slash + 1);
    return path;
}

void AbortToStartup() { throw CReturnToStartup(); }

void FormatString(CString& result, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    result = buffer;
}
