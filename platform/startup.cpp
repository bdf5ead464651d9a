// The framework's start-up sequence: the toolkit, the framework's set-up, the application's run.
#include <QApplication>

#include "desktop/toolkit_start.h"
#include "platform/dialogs_p.h"
#include "platform/resources_p.h"
#include "platform/windows_p.h"

namespace {
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;

// A handler ran out of memory: the program's own text says so over its active window.
void ReportOutOfMemory() {
    const CString text = LoadString(AfxGetResources().outOfMemoryString);
    CWinApp* app = AfxGetApp();
    if (text.empty() || app == nullptr)
        return;
    ::MessageBox(AfxGetLastActivePopup(app->m_pMainWnd), text, app->m_pszAppName,
                 MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

void AfxPrepareToolkit() {
    desktop::ChooseToolkit("Zintok");
}

void AfxInitFramework() {
    // Marked on the toolkit object itself, so a toolkit started after an earlier one ended is
    // set up again, and one that runs is set up once.
    const char* const kReady = "afx.ready";
    if (qApp != nullptr && !qApp->property(kReady).toBool()) {
        QApplication::setQuitOnLastWindowClosed(false);
        AfxSetUpLook();
        AfxInstallKeyFilter();
        AfxInstallAccessibility();
        qApp->setProperty(kReady, true);
    }
    AfxSetOutOfMemoryReport(&ReportOutOfMemory);

    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    if (app->m_pszAppName.empty())
        app->m_pszAppName = LoadString(AFX_IDS_APP_TITLE);
    app->m_pszHelpFilePath = AfxHelpPathFor(AfxGetModuleFileName());
}

int AfxWinMain(int argc, char** argv) {
    static int s_argc = argc;
    AfxPrepareToolkit();
    QApplication qtApp(s_argc, argv);
    AfxInitFramework();
    AfxInstallSessionEnd();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 0;
    // Our program never runs a loop of its own: its start-up routine returns FALSE.
    if (app->InitApplication() && app->InitInstance())
        QApplication::exec();
    AfxLetClosedWindowsGo();
    return app->ExitInstance();
}
