// The help request of the main window and of the application object.
#include "platform/afxapp.h"
#include "platform/afxcursor.h"
#include "platform/afxhelp.h"
#include "platform/afxhelpplace_p.h"
#include "platform/afxmsgbox.h"
#include "platform/afxwnd.h"

void CWnd::WinHelp(DWORD dwData, UINT nCmd) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    BeginWaitCursor();
    AfxCancelMode();
    // The viewer opens beside the main window.
    HelpOwnerPlace owner{};
    const bool placed =
        AfxHelpOwnerPlace(app->m_pMainWnd != nullptr ? app->m_pMainWnd : this, owner);
    const BOOL ok =
        AfxCallHelpViewer(app->m_pszHelpFilePath, nCmd, dwData, placed ? &owner : nullptr);
    // The hourglass goes before the box, so the player is not told to wait while reading it.
    EndWaitCursor();
    if (!ok) {
        CWnd* main = app->m_pMainWnd != nullptr ? app->m_pMainWnd : this;
        ::MessageBox(AfxGetLastActivePopup(main), "Failed to launch help.", app->m_pszAppName,
                     MB_OK | MB_ICONEXCLAMATION);
    }
}

void CWinApp::WinHelp(DWORD dwData, UINT nCmd) {
    if (m_pMainWnd != nullptr)
        m_pMainWnd->WinHelp(dwData, nCmd);
}
