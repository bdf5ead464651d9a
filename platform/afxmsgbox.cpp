// Message boxes: one function for every box of the program, and a presenter tests can replace.
#include "platform/afxmsgbox.h"

#include <QKeyEvent>
#include <QMessageBox>

#include "platform/afxwnd.h"
#include "platform/afxwnd_p.h"
#include "platform/dialog_look_p.h"
#include "platform/modal_loops_p.h"

namespace {
MessageBoxPresenter g_presenter;

// A Yes/No box has no cancel: Escape and the close box do nothing, as the player expects.
class NoCancelFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
};

QString Latin1(const CString& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter) { g_presenter = std::move(presenter); }

int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT flags) {
    if (g_presenter)
        return g_presenter(MessageBoxRequest{owner, text, caption, flags});

    QWidget* parent = owner != nullptr ? AfxWidget(owner->m_hWnd) : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(Latin1(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(Latin1(text));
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
    NoCancelFilter noCancel;
    const bool yesNo = (flags & MB_TYPEMASK) == MB_YESNO;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.installEventFilter(&noCancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    AfxStyleTopLevel(&box);
    AfxPushModalLoop(&box, nullptr);
    const int answer = box.exec();
    AfxPopModalLoop(&box);
    AfxReactivateOwner(parent);
    AfxRethrowIfFatal();
    if (yesNo)
        return answer == QMessageBox::No ? IDNO : IDYES;
    return IDOK;
}

int CWnd::MessageBox(const CString& text, const CString& caption, UINT nType) {
    return ::MessageBox(this, text, caption, nType);
}
