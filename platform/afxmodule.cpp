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
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return CString();
    return CString(buffer, static_cast<size_t>(n));
}

void AfxSetModuleFileNameForTesting(const CString& path) { g_testPath = path; }
