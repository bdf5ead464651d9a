// Windows and their controls, addressed by id: texts, enabling, timers, messages, focus.
#pragma once

#include "platform/afxmsgmap.h"

struct RECT {
    int left, top, right, bottom;
};

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    // Controls of a window, by id; nullptr when there is no such control.
    CWnd* GetDlgItem(int nID) const;
    // Takes over the control of pParent with this id, so its messages come to this object.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // The window's own flag, as the old system kept it: a control of a disabled window is
    // still enabled by itself. EnableWindow returns TRUE when the window was disabled.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    // Returns TRUE when the window was shown.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    void SetWindowText(const CString& text);
    void GetWindowText(CString& text) const;
    void InvalidateRect(const RECT* rect, BOOL bErase = TRUE);
    void Invalidate(BOOL bErase = TRUE);
    static CWnd* GetFocus();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    UINT SetTimer(UINT nIDEvent, UINT nElapse, void (*lpfnTimer)() = nullptr);
    BOOL KillTimer(UINT nIDEvent);

    int MessageBox(const CString& text, const CString& caption, UINT nType = MB_OK);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void SetClassIcon(HICON icon); // the icon the system shows for this window

    // The help request; the program's main window supplies it.
    virtual void WinHelp(DWORD dwData, UINT nCmd);

    // Every message from the toolkit arrives here, through the platform's dispatch.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled.
    LRESULT Default();

protected:
    // Commands nobody in the window handles go on to the application object.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
};

// The top-level window that has the keyboard focus now, or nullptr.
CWnd* GetActiveWindow();
// The most recently active popup of the main window: an open dialog above it, or itself.
CWnd* AfxGetLastActivePopup(CWnd* pMainWnd);
// Ends every capture and pressed state, before another program takes over.
void AfxCancelMode();

// Where a window of this size is centred on a screen of that size, kept on the screen.
struct POINT {
    int x, y;
};
POINT AfxCenterPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
