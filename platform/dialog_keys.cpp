// A dialog's keyboard: Escape, Return and the mnemonic letters; every key a dialog uses is here.
#include <QKeyEvent>
#include <QPushButton>

#include "platform/afxres.h"
#include "platform/afxwnd_p.h"
#include "platform/dialog_widget_p.h"

namespace {
QChar MnemonicOf(const QString& text) {
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= text.size())
        return QChar();
    return text.at(amp + 1).toUpper();
}
} // namespace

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
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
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
