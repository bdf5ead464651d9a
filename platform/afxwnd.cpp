// Window handles: the main window, dialogs and their controls, addressed by id.
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "platform/afxapp.h"
#include "platform/afxhelp.h"
#include "platform/afxhelpplace_p.h"
#include "platform/afxmsgbox.h"
#include "platform/afxqt_p.h"

// Detaches only while the widget still maps to this object, so destroying an object that
// SubclassDlgItem has replaced leaves the newer attachment in place.
CWnd::~CWnd() {
    if (QWidget* w = AfxWidget(m_hWnd); w != nullptr && AfxWndFromWidget(w) == this)
        AfxAttach(nullptr, w);
}

// Only a dialog with a live handle has controls; any other window answers nullptr for every id.
CWnd* CWnd::GetDlgItem(int nID) const {
    const auto* dialog = dynamic_cast<const CDialog*>(this);
    if (dialog == nullptr || m_hWnd == nullptr)
        return nullptr;
    const auto it = dialog->m_items.find(nID);
    return it == dialog->m_items.end() ? nullptr : it->second;
}

CWnd* CWnd::GetParent() const {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return nullptr;
    // A top-level window answers its parent widget, its owner; a control answers its top-level
    // window, not the widget directly around it, so a button inside a group box still reports the
    // dialog.
    return AfxWndFromWidget(w->isWindow() ? w->parentWidget() : w->window());
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    auto* dialog = dynamic_cast<CDialog*>(pParent);
    if (dialog == nullptr)
        return FALSE;
    const auto it = dialog->m_items.find(static_cast<int>(nID));
    if (it == dialog->m_items.end())
        return FALSE;
    // Rebinding both the widget and the dialog's id table means later toolkit messages and
    // GetDlgItem both reach this object; the object that held the id before is no longer attached.
    AfxAttach(this, AfxWidget(it->second->m_hWnd));
    it->second = this;
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return FALSE;
    // The result is the state before the call, so disabling an enabled window returns FALSE and
    // disabling it again returns TRUE.
    const BOOL wasDisabled = w->isEnabled() ? FALSE : TRUE;
    // Disabling a whole dialog leaves its focus where it was: the toolkit would drop it.
    // A control that is disabled while it has the focus leaves the dialog with no focus, as the old
    // system did; the toolkit would pass it on to the next button, which Return would then press.
    if (!w->isWindow() && bEnable == FALSE && w->hasFocus())
        w->clearFocus();
    auto* dialog = dynamic_cast<DialogWidget*>(w);
    // Only the first disable of an enabled dialog records the focus, so a repeated disable cannot
    // overwrite it with the null focus the toolkit then reports.
    if (dialog != nullptr && bEnable == FALSE && !wasDisabled)
        dialog->focusBeforeDisable = dialog->focusWidget();
    w->setEnabled(bEnable != FALSE);
    if (dialog != nullptr && bEnable != FALSE && wasDisabled) {
        QWidget* focus = dialog->focusBeforeDisable;
        dialog->focusBeforeDisable = nullptr;
        // The focus goes back only if nothing else took it meanwhile and the old widget can still
        // accept it.
        if (focus != nullptr && dialog->focusWidget() == nullptr && focus->isEnabled() &&
            focus->isVisible())
            focus->setFocus(Qt::OtherFocusReason);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    QWidget* w = AfxWidget(m_hWnd);
    return (w != nullptr && w->isEnabled()) ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return FALSE;
    // Visibility relative to the parent reports the window's own shown flag, so a control hidden
    // only because its dialog is hidden still counts as shown.
    const BOOL wasVisible = w->isVisibleTo(w->parentWidget() ? w->parentWidget() : w) ? TRUE : FALSE;
    // Every command except SW_HIDE shows the window.
    w->setVisible(nCmdShow != SW_HIDE);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return FALSE;
    if (w->isWindow())
        return w->isVisible() ? TRUE : FALSE;
    // A control is judged against its own top-level window, so it can be TRUE while that window is
    // hidden.
    return w->isVisibleTo(w->window()) ? TRUE : FALSE;
}

void CWnd::SetWindowText(const CString& text) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return;
    const QString q = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // The text is kept in a property as well, because GetWindowText reads controls back from it
    // rather than from the widget.
    w->setProperty("afx.text", q);
    // A label that shows a picture keeps the picture; only its stored text changes.
    if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->pixmap().isNull())
        label->setText(q);
    else if (auto* button = qobject_cast<QPushButton*>(w))
        button->setText(q);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(q);
    else if (w->isWindow())
        w->setWindowTitle(q);
}

void CWnd::GetWindowText(CString& text) const {
    QWidget* w = AfxWidget(m_hWnd);
    text.clear();
    if (w == nullptr)
        return;
    // Controls read the afx.text property, so a control that never had text set this way reads
    // back empty.
    const QString q = w->isWindow() ? w->windowTitle() : w->property("afx.text").toString();
    text = q.toLatin1().toStdString();
}

int CWnd::GetWindowTextLength() const {
    CString text;
    GetWindowText(text);
    return static_cast<int>(text.size());
}

void CWnd::InvalidateRect(const RECT* rect, BOOL /*bErase*/) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return;
    // RECT right and bottom are exclusive, so {10, 20, 110, 70} repaints a 100 by 50 area at (10,
    // 20); bErase is ignored.
    if (rect == nullptr)
        w->update();
    else
        w->update(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

void CWnd::SetFocus() {
    if (QWidget* w = AfxWidget(m_hWnd))
        w->setFocus(Qt::OtherFocusReason);
}

CWnd* CWnd::GetFocus() { return AfxWndFromWidget(QApplication::focusWidget()); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return 0;
    if (auto* key = dynamic_cast<KeyWidget*>(w)) {
        switch (message) {
        case BM_GETSTATE:
            return (key->isDown() ? BST_PUSHED : 0) | (key->hasFocus() ? BST_FOCUS : 0);
        case WM_KEYDOWN:
        case WM_KEYUP: {
            // Only the space bar is forwarded; it is the key that presses a KeyWidget, and every
            // other key is dropped with result 0.
            if (wParam != VK_SPACE)
                return 0;
            // Delivered synchronously, as a sent message is: the click happens before we return.
            QKeyEvent event(message == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease,
                            Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(key, &event);
            return 0;
        }
        default:
            break;
        }
    }
    // Push buttons answer BM_GETSTATE from the toolkit's own pressed and focus flags; every other
    // message goes through the guarded dispatch.
    if (auto* button = qobject_cast<QPushButton*>(w); button != nullptr && message == BM_GETSTATE)
        return (button->isDown() ? BST_PUSHED : 0) | (button->hasFocus() ? BST_FOCUS : 0);
    return AfxDispatch(this, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return FALSE;
    // The guard lets a message queued for a widget destroyed before delivery be dropped, and the
    // window object is looked up at delivery, so a SubclassDlgItem done meanwhile receives it.
    QPointer<QWidget> guard(w);
    QMetaObject::invokeMethod(
        w,
        [guard, message, wParam, lParam] {
            if (!guard.isNull())
                AfxDispatch(AfxWndFromWidget(guard.data()), message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

UINT CWnd::SetTimer(UINT nIDEvent, UINT nElapse, void (*)()) {
    auto* dialog = dynamic_cast<DialogWidget*>(AfxWidget(m_hWnd));
    if (dialog == nullptr)
        return 0;
    // Only dialog widgets run timers; success returns the caller's id and failure 0. The callback
    // argument is ignored.
    return dialog->startWindowTimer(nIDEvent, static_cast<int>(nElapse)) ? nIDEvent : 0;
}

BOOL CWnd::KillTimer(UINT nIDEvent) {
    auto* dialog = dynamic_cast<DialogWidget*>(AfxWidget(m_hWnd));
    return (dialog != nullptr && dialog->killWindowTimer(nIDEvent)) ? TRUE : FALSE;
}

int CWnd::MessageBox(const CString& text, const CString& caption, UINT nType) {
    return ::MessageBox(this, text, caption, nType);
}

POINT AfxCenterPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    // Example: a 300 by 200 window on an 800 by 600 screen gets (250, 200); a window 1000 wide on
    // that screen starts at x = -100 and is clamped to 0, so its left edge stays on screen.
    POINT p{screenWidth / 2 - windowWidth / 2, screenHeight / 2 - windowHeight / 2};
    if (p.x < 0)
        p.x = 0;
    else if (p.x + windowWidth > screenWidth)
        p.x = screenWidth - windowWidth;
    if (p.y < 0)
        p.y = 0;
    else if (p.y + windowHeight > screenHeight)
        p.y = screenHeight - windowHeight;
    return p;
}

void CWnd::CenterWindow(CWnd* /*pAlternateOwner*/) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return;
    QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect s = screen->geometry();
    // The frame size includes the title bar, so the whole window is centred, and adding the
    // screen's origin places it on that screen when there are several.
    const QSize size = w->frameGeometry().size();
    const POINT p = AfxCenterPosition(s.width(), s.height(), size.width(), size.height());
    w->move(s.x() + p.x, s.y() + p.y);
}

void CWnd::SetClassIcon(HICON icon) {
    QWidget* w = AfxWidget(m_hWnd);
    CPixelImage image;
    const AFX_RESOURCES& res = AfxGetResources();
    if (w == nullptr || icon == nullptr || res.findIcon == nullptr || !res.findIcon(icon, image))
        return;
    const QImage q(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                   QImage::Format_ARGB32);
    // The QImage only wraps the local image's pixels, which die on return, so a copy is taken
    // before building the pixmap.
    w->setWindowIcon(QIcon(QPixmap::fromImage(q.copy())));
}

void CWnd::GetWindowRect(RECT* rect) const {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return;
    // Screen coordinates: a top-level window includes its frame, and a control maps its origin to
    // global; right and bottom are exclusive.
    const QRect r = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::GetClientRect(RECT* rect) const {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return;
    *rect = {0, 0, w->width(), w->height()};
}

void CWnd::WinHelp(DWORD dwData, UINT nCmd) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    BeginWaitCursor();
    AfxCancelMode();
    // The viewer opens beside the main window.
    HelpOwnerPlace owner{};
    // Without a main window the calling window is used, both to place the viewer and as the owner
    // of the failure box.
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

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Commands and all other messages take separate handlers; whatever neither handles falls to
    // DefWindowProc.
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam))
            return 0;
        return DefWindowProc(message, wParam, lParam);
    }
    if (OnWndMsg(message, wParam))
        return 0;
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The low word is the control or command id and the high word the notification;
    // MAKEWPARAM(IDCANCEL, BN_CLICKED) gives id IDCANCEL, code BN_CLICKED.
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (OnCmdMsg(id, code))
        return TRUE;
    // Commands nobody in the window handles go on to the application, as F1's help does.
    CWinApp* app = AfxGetApp();
    return (app != nullptr && app->OnCmdMsg(id, code)) ? TRUE : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

LRESULT CWnd::Default() { return 0; }

void AfxReactivateOwner(QWidget* owner) {
    // Activation is taken back only when no window of the program is active, so a window the
    // player moved to keeps it.
    if (owner != nullptr && owner->isVisible() && QApplication::activeWindow() == nullptr)
        owner->activateWindow();
}

CWnd* GetActiveWindow() {
    // Walks up from the active window to the first widget with a window object attached, so a
    // toolkit window without one yields its nearest attached parent.
    for (QWidget* w = QApplication::activeWindow(); w != nullptr; w = w->parentWidget()) {
        if (CWnd* wnd = AfxWndFromWidget(w))
            return wnd;
    }
    return nullptr;
}
