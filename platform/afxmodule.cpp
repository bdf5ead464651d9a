// The running executable's path, as GetModuleFileName gave it; tests may pretend another one.
#include "platform/afxmodule.h"

#include <climits>
#include <unistd.h>

namespace {
CString g_testPath;
}

CString AfxGetModuleFileName() {
    if (!g_testPath.empty())
        return g_testPath;
    // One byte more than the longest path the system gives, to see a cut one.
    char buffer[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return CString();
    return CString(buffer, static_cast<size_t>(n));
}

void AfxSetModuleFileNameForTesting(const CString& path) { g_testPath = path; }
