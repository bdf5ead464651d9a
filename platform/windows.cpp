// Windows and their controls by id: handles, text, enabling, timers, placing, and their end.
#include "platform/windows_p.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>

#include "platform/modal_loops_p.h"
#include "platform/resources_p.h"

namespace {
const char* const kWndProperty = "afx.wnd";

// What a top-level window keeps beside its widget: its timers, and the control that had the
// focus when the window was disabled, to have it again on enabling. It dies with the window.
class WindowState : public QObject {
public:
    explicit WindowState(QWidget* window) : QObject(window), m_window(window) {}

    static WindowState* Of(QWidget* window) {
        for (QObject* child : window->children()) {
            if (auto* state = dynamic_cast<WindowState*>(child))
                return state;
        }
        return new WindowState(window);
    }

    bool StartTimer(UINT id, int ms) {
        KillTimer(id);
        const int qtId = startTimer(ms);
        if (qtId != 0)
            m_timers.insert(qtId, id);
        return qtId != 0;
    }

    bool KillTimer(UINT id) {
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it.value() == id) {
                killTimer(it.key());
                m_timers.erase(it);
                return true;
            }
        }
        return false;
    }

    QPointer<QWidget> focusBeforeDisable;

protected:
    void timerEvent(QTimerEvent* event) override {
        const auto it = m_timers.constFind(event->timerId());
        if (it != m_timers.constEnd())
            AfxDispatch(AfxWndFromWidget(m_window), WM_TIMER, it.value());
    }

private:
    QWidget* m_window;
    QHash<int, UINT> m_timers; // toolkit timer id -> window timer id
};

} // namespace

// ---- Handles ----------------------------------------------------------------------------------

CWnd* AfxWndFromWidget(const QWidget* widget) {
    if (widget == nullptr)
        return nullptr;
    return reinterpret_cast<CWnd*>(widget->property(kWndProperty).value<quintptr>());
}

void AfxAttach(CWnd* wnd, QWidget* widget) {
    widget->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(wnd)));
    if (wnd != nullptr)
        AfxInside::Handle(*wnd) = AfxHandle(widget);
}

bool AfxOwnEnabled(const QWidget* widget) {
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

void AfxSetButtonText(QAbstractButton* button, const QString& text) {
    button->setText(text);
    button->setShortcut(QKeySequence());
    // "About ..." says that it opens a box; a screen reader would read the dots out ("About dot
    // dot dot"), so it hears the words alone.
    QString words = text.trimmed();
    if (!words.endsWith(QStringLiteral("...")))
        words.clear();
    while (words.endsWith(QLatin1Char('.')) || words.endsWith(QLatin1Char(' ')))
        words.chop(1);
    for (qsizetype i = 0; i < words.size(); ++i) { // "&&" stands for "&"; any other & goes
        if (words.at(i) == QLatin1Char('&'))
            words.remove(i, 1);
    }
    if (button->accessibleName() != words)
        button->setAccessibleName(words);
}

namespace {
// Qt's bridge waits 100 ms for a screen reader's answer about a key, then hands the key back.
constexpr int kHeldKeyMs = 250;
int g_windowsOnTheirWayOut = 0;
} // namespace

void AfxDestroyToolkitWindow(QWidget* window) {
    if (window == nullptr)
        return;
    if (!QAccessible::isActive()) {
        delete window;
        return;
    }
    window->hide();
    ++g_windowsOnTheirWayOut;
    QObject::connect(window, &QObject::destroyed, [] { --g_windowsOnTheirWayOut; });
    QTimer::singleShot(kHeldKeyMs, window, [window] { delete window; });
}

void AfxLetClosedWindowsGo() {
    QTimer tick; // wakes the wait should nothing else happen
    tick.start(kHeldKeyMs);
    while (g_windowsOnTheirWayOut > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void AfxReactivateOwner(QWidget* owner) {
    if (owner != nullptr && owner->isVisible() && QApplication::activeWindow() == nullptr)
        owner->activateWindow();
}

// ---- CWnd ---------------------------------------------------------------------------------

CWnd::~CWnd() {
    if (QWidget* w = AfxWidget(m_hWnd); w != nullptr && AfxWndFromWidget(w) == this)
        AfxAttach(nullptr, w);
}

CWnd* CWnd::GetDlgItem(int nID) const {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr || nID == -1)
        return nullptr;
    for (QObject* child : w->children()) {
        const QVariant id = child->property(kAfxIdProperty);
        if (child->isWidgetType() && id.isValid() && id.toInt() == nID)
            return AfxWndFromWidget(static_cast<QWidget*>(child));
    }
    return nullptr;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    CWnd* plain = pParent != nullptr ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    if (plain == nullptr)
        return FALSE;
    QWidget* control = AfxWidgetOf(plain);
    AfxDetach(plain);
    AfxAttach(this, control);
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return FALSE;
    const BOOL wasDisabled = AfxOwnEnabled(w) ? FALSE : TRUE;
    // A control that is disabled while it has the focus (or is its inactive window's focus, to
    // have once the window is active again) leaves the window with no focus, as the old system
    // did; the toolkit would pass it on to the next button, which Return would press. Once the
    // handler is done, the dialog gives it to a control that can take it.
    if (!w->isWindow() && bEnable == FALSE && (w->hasFocus() || w->window()->focusWidget() == w)) {
        AfxMessageEvent leaves(AFX_WM_FOCUSLEAVES, w);
        QCoreApplication::sendEvent(w->window(), &leaves);
        w->clearFocus();
    }
    // Disabling a whole window leaves its focus where it was: the toolkit would drop it.
    if (w->isWindow() && bEnable == FALSE && !wasDisabled)
        WindowState::Of(w)->focusBeforeDisable = w->focusWidget();
    w->setEnabled(bEnable != FALSE);
    if (w->isWindow() && bEnable != FALSE && wasDisabled) {
        WindowState* state = WindowState::Of(w);
        QWidget* focus = state->focusBeforeDisable;
        state->focusBeforeDisable = nullptr;
        if (focus != nullptr && w->focusWidget() == nullptr && focus->isEnabled() &&
            focus->isVisible())
            focus->setFocus(Qt::OtherFocusReason);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    QWidget* w = AfxWidget(m_hWnd);
    return (w != nullptr && AfxOwnEnabled(w)) ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return FALSE;
    const BOOL wasVisible = w->isHidden() ? FALSE : TRUE;
    w->setVisible(nCmdShow != SW_HIDE);
    return wasVisible;
}

void CWnd::SetWindowText(const CString& text) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return;
    const QString q = AfxLatin1(text);
    w->setProperty(kAfxTextProperty, q);
    if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->pixmap().isNull()) {
        if (label->text() != q) {
            label->setText(q);
            // The control a label names takes its name from it (a key: its letter), so screen
            // readers hear a new name for that control too.
            if (QWidget* named = label->buddy()) {
                QAccessibleEvent renamed(named, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&renamed);
            }
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w))
        AfxSetButtonText(button, q);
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
    const QString q = w->isWindow() ? w->windowTitle() : w->property(kAfxTextProperty).toString();
    text = q.toLatin1().toStdString();
}

void CWnd::InvalidateRect(const RECT* rect, BOOL /*bErase*/) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return;
    if (rect == nullptr)
        w->update();
    else
        w->update(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

UINT CWnd::SetTimer(UINT nIDEvent, UINT nElapse, void (*)()) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr || !w->isWindow())
        return 0;
    return WindowState::Of(w)->StartTimer(nIDEvent, static_cast<int>(nElapse)) ? nIDEvent : 0;
}

BOOL CWnd::KillTimer(UINT nIDEvent) {
    QWidget* w = AfxWidget(m_hWnd);
    const bool killed = w != nullptr && w->isWindow() && WindowState::Of(w)->KillTimer(nIDEvent);
    return killed ? TRUE : FALSE;
}

POINT AfxCenterPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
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
    w->setWindowIcon(QIcon(QPixmap::fromImage(AfxImageView(image).copy())));
}

QWidget* AfxWidgetOf(const CWnd* wnd) {
    return wnd != nullptr ? AfxWidget(AfxInside::Handle(*wnd)) : nullptr;
}

CWnd* GetActiveWindow() {
    for (QWidget* w = QApplication::activeWindow(); w != nullptr; w = w->parentWidget()) {
        if (CWnd* wnd = AfxWndFromWidget(w))
            return wnd;
    }
    return nullptr;
}

CWnd* AfxGetLastActivePopup(CWnd* pMainWnd) {
    CWnd* top = AfxTopModalWindow();
    return top != nullptr ? top : pMainWnd;
}

void AfxCancelMode() {
    if (qApp == nullptr)
        return;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    for (QWidget* w : QApplication::allWidgets()) {
        AfxMessageEvent cancel(WM_CANCELMODE);
        QCoreApplication::sendEvent(w, &cancel);
    }
}
