// Window handles: the main window, dialogs and their controls, addressed by id.
#pragma once

#include <map>

#include "platform/afxmsgmap.h"

struct HWND__; // a window of the toolkit; only the platform looks inside
using HWND = HWND__*;
using HICON = const char*; // an icon is known by its resource name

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

    // Controls of a dialog, by id; nullptr when there is no such control.
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    // Takes over the dialog's control with this id, so its messages come to this object.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    void SetWindowText(const CString& text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void InvalidateRect(const RECT* rect, BOOL bErase = TRUE);
    void Invalidate(BOOL bErase = TRUE) { InvalidateRect(nullptr, bErase); }
    void SetFocus();
    static CWnd* GetFocus();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    UINT SetTimer(UINT nIDEvent, UINT nElapse, void (*lpfnTimer)() = nullptr);
    BOOL KillTimer(UINT nIDEvent);

    int MessageBox(const CString& text, const CString& caption, UINT nType = MB_OK);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void SetClassIcon(HICON icon); // the icon the system shows for this window
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;

    // The help request; the program's main window supplies it.
    virtual void WinHelp(DWORD dwData, UINT nCmd);

    // Every message from the toolkit arrives here, through the platform's dispatch.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled.
    LRESULT Default();

protected:
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
};

// The top-level window that has the keyboard focus now, or nullptr.
CWnd* GetActiveWindow();

// Where a window of this size is centred on a screen of that size, kept on the screen.
struct POINT {
    int x, y;
};
POINT AfxCenterPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
