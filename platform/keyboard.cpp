// The keyboard: a dialog's keys (Escape, Return, the mnemonic letters, the arrow keys, where the
// focus goes after a handler), and the program-wide watch on Escape and F1.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/dialogs_p.h"
#include "platform/windows_p.h"

namespace {
QChar MnemonicOf(const QString& text) {
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= text.size())
        return QChar();
    return text.at(amp + 1).toUpper();
}

Qt::KeyboardModifiers PlainModifiers(const QKeyEvent* event) {
    return event->modifiers() & ~Qt::KeypadModifier;
}

// Right and Down go forward, Left and Up back; 0 for any other key.
int ArrowDirection(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        return 1;
    case Qt::Key_Left:
    case Qt::Key_Up:
        return -1;
    default:
        return 0;
    }
}
} // namespace

bool DialogWidget::canTakeArrowFocus(const Control& control) const {
    // The control's own flag: a control of a disabled window stays enabled by itself, but a
    // disabled window takes no focus at all.
    return control.takesArrowFocus && control.widget->isVisibleTo(this) &&
           AfxOwnEnabled(control.widget) && isEnabled();
}

// As the old dialog manager did: through the focused control's group, wrapping within it, over
// every visible, enabled button or key whatever its tab stop. With no control focused (the
// focused button was just disabled), forward starts at the dialog's first such control and back
// at its last, so the arrow keys are never dead.
void DialogWidget::moveFocusByArrow(bool forward) {
    const qsizetype count = m_controls.size();
    qsizetype at = -1;
    for (qsizetype i = 0; i < count; ++i) {
        if (m_controls[i].widget == focusWidget())
            at = i;
    }
    qsizetype first = 0;
    qsizetype end = count;
    if (at >= 0) {
        first = at;
        while (!m_controls[first].startsGroup)
            --first;
        end = at + 1;
        while (end < count && !m_controls[end].startsGroup)
            ++end;
    } else {
        at = forward ? count - 1 : 0; // the step below lands on the first or the last control
    }
    const qsizetype size = end - first;
    for (qsizetype step = 1; step <= size; ++step) {
        const qsizetype i = first + ((at - first + (forward ? step : size - step)) % size);
        if (canTakeArrowFocus(m_controls[i])) {
            // The reason Tab gives, so a push button shows as the default button just as by Tab.
            m_controls[i].widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void DialogWidget::focusLeaves(QWidget* control) {
    // The first control lost since the last handler is where the player was; the toolkit may
    // move the focus on meanwhile (to a button it picks on activation), but that is not theirs.
    if (m_focusLost.isNull())
        m_focusLost = control;
}

void DialogWidget::restoreFocus() {
    QWidget* focus = focusWidget();
    const bool usable = focus != nullptr && focus->isEnabled() && focus->isVisibleTo(this);
    if (usable || !isVisible() || !isEnabled() || m_ending) {
        if (usable)
            m_focusLost = nullptr;
        return;
    }
    const QWidget* lost = m_focusLost;
    m_focusLost = nullptr;
    for (const Control& control : m_controls) {
        if (control.widget == lost && canTakeArrowFocus(control)) {
            control.widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    for (const Control& control : m_controls) {
        if (canTakeArrowFocus(control)) {
            control.widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
    // Taken before the control sees it: a push button would move among its neighbours by itself.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (const int direction = ArrowDirection(key)) {
            if (PlainModifiers(key) == Qt::NoModifier)
                moveFocusByArrow(direction > 0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DialogWidget::press(const PushButton& button) {
    if (!button.widget->isEnabled() || !button.widget->isVisible())
        return;
    AfxDispatch(m_owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button.id), BN_CLICKED),
                reinterpret_cast<LPARAM>(button.widget));
}

const DialogWidget::PushButton* DialogWidget::mnemonicButton(QChar letter) const {
    for (const PushButton& b : m_buttons) {
        if (MnemonicOf(b.widget->text()) == letter && b.widget->isEnabled() &&
            b.widget->isVisible())
            return &b;
    }
    return nullptr;
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = PlainModifiers(event);
    if (const int direction = ArrowDirection(event)) {
        if (mods == Qt::NoModifier)
            moveFocusByArrow(direction > 0);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (mods == Qt::NoModifier)
            AfxDispatch(m_owner, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (event->isAutoRepeat())
            return;
        // The focused push button, or else the first default button of the template if it can
        // be pressed; never a later one, so Return cannot reach Exit when Enter is disabled.
        QWidget* focus = focusWidget();
        for (const PushButton& b : m_buttons) {
            if (b.widget == focus) {
                press(b);
                return;
            }
        }
        for (const PushButton& b : m_buttons) {
            if (b.isDefault) {
                press(b);
                return;
            }
        }
        return;
    }
    default:
        break;
    }
    // A mnemonic letter, alone or with Alt, presses its button at once: this is the only path,
    // the toolkit keeps no shortcut of its own for the buttons.
    if ((mods == Qt::NoModifier || mods == Qt::AltModifier) && !event->text().isEmpty()) {
        const QChar letter = event->text().at(0).toUpper();
        if (const PushButton* b = letter.isLetterOrNumber() ? mnemonicButton(letter) : nullptr) {
            b->widget->setFocus(Qt::ShortcutFocusReason);
            press(*b);
            return;
        }
    }
    event->ignore(); // no other key means anything to a dialog
}

// ---- The whole program's keys ---------------------------------------------------------------

namespace {
bool g_escapeDown = false;
bool g_escapePressedSinceQuery = false;

// A key the player pressed: straight from the window system, or handed back by an
// accessibility key listener. A screen reader sees every key first: the toolkit's bridge holds
// the event back, asks the reader, and then posts a copy of it, which is no longer spontaneous
// but still carries the window system's scan code. A key made up by the program has none.
bool FromKeyboard(const QKeyEvent* key) {
    return key->spontaneous() || key->nativeScanCode() != 0;
}

class KeyFilter : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && FromKeyboard(key) && !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress) {
                g_escapeDown = true;
                g_escapePressedSinceQuery = true;
            } else {
                g_escapeDown = false;
            }
        }
        const Qt::KeyboardModifiers chord =
            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        CWinApp* app = AfxGetApp();
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_F1 && !key->isAutoRepeat() &&
            (key->modifiers() & chord) == 0 && app != nullptr && app->m_pMainWnd != nullptr) {
            AfxDispatch(app->m_pMainWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_HELP), 0));
            return true;
        }
        return false;
    }
};
} // namespace

void AfxInstallKeyFilter() {
    // The filter belongs to the toolkit it watches and ends with it; a toolkit started later
    // gets a filter of its own.
    auto* filter = new KeyFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

int16_t GetAsyncKeyState(int vKey) {
    if (vKey != VK_ESCAPE)
        return 0;
    int16_t state = 0;
    if (g_escapeDown)
        state = static_cast<int16_t>(state | static_cast<int16_t>(0x8000));
    if (g_escapePressedSinceQuery)
        state = static_cast<int16_t>(state | 0x0001);
    g_escapePressedSinceQuery = false;
    return state;
}
