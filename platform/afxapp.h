// The application object: its title, help file, main window and command table.
#pragma once

#include "platform/afxmsgmap.h"
#include "platform/shell_services.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The help request of the main window, with the same values.
    virtual void WinHelp(DWORD dwData, UINT nCmd);

    // Background and text colour of every dialog and message box from now on.
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192), COLORREF clrCtlText = RGB(0, 0, 0));
    HICON LoadIcon(const char* name) const;

    CString m_pszAppName;      // the application title
    CString m_pszHelpFilePath; // the executable's path with ".HLP" for its extension
    CWnd* m_pMainWnd = nullptr;
};

// The one application object, or nullptr before it is built.
CWinApp* AfxGetApp();

// The help file path for an executable path: its extension replaced by, or else followed by, ".HLP".
CString AfxHelpPathFor(const CString& modulePath);
