// The toolkit window of a dialog: close requests go to its handlers, and it ends its modal run.
#include "platform/dialog_widget_p.h"

#include <QCloseEvent>

#include "platform/afxres.h"
#include "platform/afxwnd_p.h"

DialogWidget::DialogWidget(CWnd* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

void DialogWidget::registerControl(QWidget* control, bool takesArrowFocus, bool startsGroup) {
    m_controls.append({control, takesArrowFocus, startsGroup || m_controls.isEmpty()});
    control->installEventFilter(this);
}

void DialogWidget::registerPushButton(QPushButton* button, int id, bool isDefault) {
    m_buttons.append({button, id, isDefault});
}

void DialogWidget::endModal(int result) {
    m_ending = true;
    done(result);
}

bool DialogWidget::hasEnded() const { return m_ending; }

bool DialogWidget::event(QEvent* event) {
    if (event->type() == AfxMessageEventType()) {
        auto* message = static_cast<AfxMessageEvent*>(event);
        if (message->message == AFX_WM_FOCUSLEAVES)
            focusLeaves(message->control);
        else if (message->message == AFX_WM_RESTOREFOCUS)
            restoreFocus();
        return true;
    }
    return QDialog::event(event);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    if (m_ending) {
        event->accept();
        return;
    }
    // The window's own close request goes to the window's handler, never straight to reject.
    event->ignore();
    AfxDispatch(m_owner, WM_CLOSE);
}

void DialogWidget::reject() {
    if (m_ending) {
        QDialog::reject();
        return;
    }
    AfxDispatch(m_owner, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}
