// Message boxes: one function for every box of the program, and a presenter tests can replace.
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "platform/afxapp.h"
#include "platform/afxmsgbox.h"
#include "platform/afxqt_p.h"
#include "platform/afxsession.h"

namespace {
// It is empty until set. When set, it answers every box that is not cut short by an unattended
// session end.
MessageBoxPresenter g_presenter;

// A Yes/No box has no cancel: Escape and the close box do nothing, as the player expects.
class NoCancelFilter : public QObject {
protected:
    // Only a spontaneous Close of the window is swallowed, as from the close box, so the box's own
    // closing after a button press still ends exec. Every Escape press is swallowed as well.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && event->spontaneous()) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter) { g_presenter = std::move(presenter); }

int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT flags) {
    // This is checked before the presenter, so even a test presenter is skipped. A Yes/No box
    // answers Yes, a Retry/Cancel box answers Cancel, and any other box answers OK.
    if (AfxSessionEndsUnattended()) {
        // Nobody may be asked: the default answer, and the text for the session's log.
        std::fprintf(stderr, "zintok: %s: %s\n", caption.c_str(), text.c_str());
        switch (flags & MB_TYPEMASK) {
        case MB_YESNO:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDCANCEL;
        default:
            return IDOK;
        }
    }
    if (g_presenter)
        return g_presenter(MessageBoxRequest{owner, text, caption, flags});

    QWidget* parent = owner != nullptr ? AfxWidget(owner->m_hWnd) : nullptr;
    QMessageBox box(parent);
    // The bytes are read as Latin-1, so each byte of the CString becomes exactly one character.
    box.setWindowTitle(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    switch (flags & MB_ICONMASK) {
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // It lives on the stack through exec, and it is installed on Yes/No boxes only.
    NoCancelFilter noCancel;
    const bool yesNo = (flags & MB_TYPEMASK) == MB_YESNO;
    const bool retryCancel = (flags & MB_TYPEMASK) == MB_RETRYCANCEL;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.installEventFilter(&noCancel);
    } else if (retryCancel) {
        // Escape and the close box mean Cancel.
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Retry);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    AfxStyleTopLevel(&box);
    // The modal loop is pushed before exec and popped right after it; the two calls are a pair
    // around the box's lifetime.
    AfxPushModalLoop(&box, nullptr);
    const int answer = box.exec();
    AfxPopModalLoop(&box);
    AfxReactivateOwner(parent);
    AfxRethrowIfFatal();
    // Any answer other than No counts as Yes, and any answer other than Retry counts as Cancel,
    // which matches the escape and close handling above.
    if (yesNo)
        return answer == QMessageBox::No ? IDNO : IDYES;
    if (retryCancel)
        return answer == QMessageBox::Retry ? IDRETRY : IDCANCEL;
    return IDOK;
}
