// Inside the platform: widgets behind handles, the one way in from the toolkit, control messages.
#pragma once

#include <functional>

#include <QEvent>

#include "platform/testing.h"

class QAbstractButton;
class QString;

// What the classes of the front door keep to the platform's own code.
struct AfxInside {
    static HWND& Handle(CWnd& wnd) { return wnd.m_hWnd; }
    static HWND Handle(const CWnd& wnd) { return wnd.m_hWnd; }
    static LRESULT WindowProc(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return wnd.WindowProc(message, wParam, lParam);
    }
    static BOOL OnCmdMsg(CCmdTarget& target, UINT nID, UINT nCode) {
        return target.OnCmdMsg(nID, nCode);
    }
    static void DrawItem(CBitmapButton& key, DRAWITEMSTRUCT* request) { key.DrawItem(request); }
    static COLORREF DialogBackground(const CWinApp& app) { return app.m_dialogBk; }
    static COLORREF DialogText(const CWinApp& app) { return app.m_dialogText; }
};

// Handles and the window objects attached to them.
inline QWidget* AfxWidget(HWND hWnd) {
    return reinterpret_cast<QWidget*>(hWnd);
}
inline HWND AfxHandle(QWidget* widget) {
    return reinterpret_cast<HWND>(widget);
}
CWnd* AfxWndFromWidget(const QWidget* widget);
// A control's id and text as its template gives them, kept on its widget.
inline constexpr char kAfxIdProperty[] = "afx.id";
inline constexpr char kAfxTextProperty[] = "afx.text";
// Ties the object and the widget to each other; a null object unties the widget.
void AfxAttach(CWnd* wnd, QWidget* widget);
// The object lets go of its widget, which lives on (a control taken over by another object).
inline void AfxDetach(CWnd* wnd) {
    AfxInside::Handle(*wnd) = nullptr;
}
// The window's own enabled flag, not the one it inherits from a disabled parent.
bool AfxOwnEnabled(const QWidget* widget);

// The one way in from the toolkit: runs the window's handler and never lets an exception cross the
// toolkit's event loop. The fatal-error exit, or a handler that runs out of memory, ends every
// modal loop and returns to the start-up routine; nothing runs in between.
LRESULT AfxDispatch(CWnd* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The same guard around any other call into the program's code (initialisation, drawing).
void AfxCallGuarded(const std::function<void()>& body);
// What tells the player that a handler ran out of memory; the start-up sequence supplies it.
void AfxSetOutOfMemoryReport(void (*report)());

// The parts of a command message's first parameter.
constexpr WORD HIWORD(uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}

// Messages the platform sends its own controls and dialogs, answered in place: a button's state
// (BM_GETSTATE), the end of every press before another program takes over (WM_CANCELMODE), a
// control that has the focus is being disabled (AFX_WM_FOCUSLEAVES, `control`), and a handler is
// done, so the focus goes somewhere the player can use (AFX_WM_RESTOREFOCUS).
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT AFX_WM_FOCUSLEAVES = 0x7F01;
constexpr UINT AFX_WM_RESTOREFOCUS = 0x7F02;
inline QEvent::Type AfxMessageEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
struct AfxMessageEvent : QEvent {
    explicit AfxMessageEvent(UINT msg, QWidget* about = nullptr)
        : QEvent(AfxMessageEventType()), message(msg), control(about) {}
    UINT message;
    QWidget* control;
    LRESULT result = 0;
};

// A push button's text with its & letter shown underlined; the dialog's own keyboard handling
// presses it, so the toolkit's shortcut for it is not kept.
void AfxSetButtonText(QAbstractButton* button, const QString& text);

// Ends a closed toolkit window. A screen reader's key listener holds each key back while it is
// asked about it, then hands the key to the window it came from; deleted meanwhile, the window
// would leave that key held for ever. So while assistive tools listen, a closed window goes out
// of sight at once and is deleted once every key held for it has come back.
void AfxDestroyToolkitWindow(QWidget* window);
// Lets the windows on their way out go; the start-up sequence does it before the toolkit ends.
void AfxLetClosedWindowsGo();

// After an owned window closes, its owner takes the activation back when nothing else has it.
void AfxReactivateOwner(QWidget* owner);
// The most recently active popup of the main window: an open dialog above it, or itself.
CWnd* AfxGetLastActivePopup(CWnd* pMainWnd);
// Ends every capture and pressed state, before another program takes over.
void AfxCancelMode();
