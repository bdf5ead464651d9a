// The application object; the shell services (the executable's path and directory, formatting,
// the fatal-error exit) and the wait cursor.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include <QApplication>

#include "platform/dialogs_p.h"
#include "platform/resources_p.h"
#include "platform/windows_p.h"

namespace {
// The most recently constructed application object; AfxGetApp returns it, or nullptr before
// construction and after its destruction.
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(const char* pszAppName) {
    if (pszAppName != nullptr)
        m_pszAppName = pszAppName;
    g_app = this;
}

CWinApp::~CWinApp() {
    // Cleared only if no later application object has replaced this one.
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}
BOOL CWinApp::InitInstance() {
    return TRUE;
}
int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    m_dialogBk = clrCtlBk;
    m_dialogText = clrCtlText;
}

HICON CWinApp::LoadIcon(const char* name) const {
    // An icon handle is the resource name itself; SetClassIcon hands it to the resources' findIcon
    // lookup.
    return name;
}

CWinApp* AfxGetApp() {
    return g_app;
}

CString AfxHelpPathFor(const CString& modulePath) {
    const size_t slash = modulePath.find_last_of('/');
    const size_t dot = modulePath.find_last_of('.');
    // The extension is replaced only when the last dot lies in the file name and is not its first
    // character: "/usr/bin/app.bin" gives "/usr/bin/app.HLP", while "/usr/bin/app" and "/opt/.app"
    // get ".HLP" appended.
    if (dot != CString::npos && (slash == CString::npos || dot > slash + 1))
        return modulePath.substr(0, dot) + ".HLP";
    return modulePath + ".HLP";
}

// ---- Shell services -------------------------------------------------------------------------

namespace {
CString g_testPath;
}

CString AfxGetModuleFileName() {
    if (!g_testPath.empty())
        return g_testPath;
    // One byte more than the longest path the system gives, to see a cut one.
    char buffer[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminating zero and fills the buffer when the path was cut, so only a
    // shorter positive length is accepted.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return CString();
    return CString(buffer, static_cast<size_t>(n));
}

void AfxSetModuleFileNameForTesting(const CString& path) {
    g_testPath = path;
}

CString GetAppDirectory() {
    CString path = AfxGetModuleFileName();
    if (path.empty() || path.front() != '/') {
        std::fprintf(stderr, "zintok: the executable's own path is unknown\n");
        AbortToStartup();
    }
    // Keeps the trailing slash: "/usr/bin/app" gives "/usr/bin/".
    path.resize(path.find_last_of('/') + 1);
    return path;
}

void AbortToStartup() {
    // The exception ends the current work and returns to the start-up routine, where it is caught.
    throw CReturnToStartup();
}

void FormatString(CString& result, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Results longer than 1023 characters are cut, and the buffer is always terminated.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    result = buffer;
}

// ---- The wait cursor ------------------------------------------------------------------------

namespace {
int g_waitCursorCount = 0;
}

void BeginWaitCursor() {
    // The counter nests the calls: only the outermost Begin sets the override cursor and the
    // matching outermost End restores it. Without a toolkit the count still changes, so later
    // pairs stay balanced.
    if (g_waitCursorCount++ == 0 && qApp != nullptr)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWaitCursor() {
    // An End without a matching Begin is ignored, so the count never goes below zero.
    if (g_waitCursorCount == 0)
        return;
    if (--g_waitCursorCount == 0 && qApp != nullptr)
        QApplication::restoreOverrideCursor();
}

