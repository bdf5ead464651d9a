// Inside the platform: widgets behind handles, the way in from the toolkit, control messages.
#pragma once

#include <functional>

#include <QEvent>

#include "platform/afxtypes.h"

class CWnd;
class QAbstractButton;
class QString;
class QWidget;

// Handles and the window objects attached to them.
inline QWidget* AfxWidget(HWND hWnd) { return reinterpret_cast<QWidget*>(hWnd); }
inline HWND AfxHandle(QWidget* widget) { return reinterpret_cast<HWND>(widget); }
CWnd* AfxWndFromWidget(const QWidget* widget);
void AfxAttach(CWnd* wnd, QWidget* widget);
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

// A message to a control that the platform draws itself, answered in place (BM_GETSTATE,
// WM_CANCELMODE), as the old system's controls answered messages sent to them.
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
// The platform's own messages to a dialog window: `control`, which has the keyboard focus, is
// being disabled; and a handler is done, so the focus goes somewhere the player can use.
constexpr UINT AFX_WM_FOCUSLEAVES = 0x7F01;
constexpr UINT AFX_WM_RESTOREFOCUS = 0x7F02;

// A push button's text with its & letter shown underlined; the dialog's own keyboard handling
// presses it, so the toolkit's shortcut for it is not kept.
void AfxSetButtonText(QAbstractButton* button, const QString& text);

// After an owned window closes, its owner takes the activation back when nothing else has it.
void AfxReactivateOwner(QWidget* owner);
