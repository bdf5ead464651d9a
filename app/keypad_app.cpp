// The application object: seeds the word store, runs the main window, returns on a fatal error.
#include "app/keypad_app.h"

#include "dictionary/word_dictionary.h"
#include "window/keypad_dlg.h"

BEGIN_MESSAGE_MAP(CKeypadApp, CWinApp)
    ON_COMMAND(ID_HELP, OnHelpContents)
END_MESSAGE_MAP()

CKeypadApp::CKeypadApp() : CWinApp(nullptr) {
    CWordDictionary::srand(LOWORD(GetTickCount()));
}

BOOL CKeypadApp::InitInstance() {
    try { // the fatal-error return point
        SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
        CKeypadDlg dlg(nullptr);
        m_pMainWnd = &dlg;
        dlg.DoModal();
    } catch (const CReturnToStartup&) {
        m_pMainWnd = nullptr;
        return FALSE;
    }
    // Nothing uses the main window after its run; dropping it keeps stray keys from reaching it.
    m_pMainWnd = nullptr;
    return FALSE;
}

void CKeypadApp::OnHelpContents() { WinHelp(0, HELP_CONTENTS); }
