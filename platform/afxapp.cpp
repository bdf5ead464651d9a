// The application object: its title, help file, main window and command table.
#include "platform/afxapp.h"

#include "platform/dialog_look_p.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(const char* pszAppName) {
    if (pszAppName != nullptr)
        m_pszAppName = pszAppName;
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    AfxSetDialogColors(clrCtlBk, clrCtlText);
}

HICON CWinApp::LoadIcon(const char* name) const { return name; }

CWinApp* AfxGetApp() { return g_app; }

CString AfxHelpPathFor(const CString& modulePath) {
    const size_t slash = modulePath.find_last_of('/');
    const size_t dot = modulePath.find_last_of('.');
    if (dot != CString::npos && (slash == CString::npos || dot > slash + 1))
        return modulePath.substr(0, dot) + ".HLP";
    return modulePath + ".HLP";
}
