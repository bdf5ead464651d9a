// The application object and its start-up sequence, the fatal-error return, keys and cursors.
#pragma once

#include "platform/afxwnd.h"

// Thrown by the fatal-error exit; only the application's start-up routine catches it.
struct CReturnToStartup {};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual void WinHelp(DWORD dwData, UINT nCmd);

    // Background and text colour of every dialog and message box from now on.
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192), COLORREF clrCtlText = RGB(0, 0, 0));
    void BeginWaitCursor();
    void EndWaitCursor();
    HICON LoadIcon(const char* name) const;

    CString m_pszAppName;      // the application title
    CString m_pszHelpFilePath; // the executable's path with ".HLP" for its extension
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();

// The framework's start-up sequence; returns the process exit code.
int AfxWinMain(int argc, char** argv);
// What the start-up sequence tells the toolkit before the toolkit starts (screen scaling).
void AfxPrepareToolkit();
// Its initialisation step alone (title, help path, look, key filter), for a toolkit that
// already runs, as in tests.
void AfxInitFramework();

// The help file path for an executable path: its extension replaced by, or else followed by, ".HLP".
CString AfxHelpPathFor(const CString& modulePath);

// Bit 0x8000: the key is down now; bit 0x0001: it was pressed since the previous query.
int16_t GetAsyncKeyState(int vKey);

// The wait cursor shows while at least one request is open.
void BeginWaitCursor();
void EndWaitCursor();
int AfxGetWaitCursorCount();

// Dialog colours as SetDialogBkColor left them.
COLORREF AfxGetDialogBkColor();
COLORREF AfxGetDialogTextColor();

// Ends every capture and pressed state, before another program takes over.
void AfxCancelMode();
// The most recently active popup of the main window: an open dialog above it, or itself.
CWnd* AfxGetLastActivePopup(CWnd* pMainWnd);
