// Message boxes: one function for every box of the program, and a presenter tests can replace.
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <cstdio>

#include "platform/dialogs_p.h"
#include "platform/modal_loops_p.h"
#include "platform/resources_p.h"
#include "platform/windows_p.h"

namespace {
constexpr UINT MB_ICONMASK = 0x00F0; // the icon within the flags
MessageBoxPresenter g_presenter;
constexpr int kIconSize = 32;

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

// The style's icon drawn at its own size and enlarged by whole pixels, like the keys, instead of
// the toolkit's smooth enlargement, which blurs it on a scaled screen. The box keeps its icon kind.
void ShowIconByWholePixels(QMessageBox& box) {
    QStyle::StandardPixmap standard;
    switch (box.icon()) {
    case QMessageBox::Question:
        standard = QStyle::SP_MessageBoxQuestion;
        break;
    case QMessageBox::Warning:
        standard = QStyle::SP_MessageBoxWarning;
        break;
    case QMessageBox::Information:
        standard = QStyle::SP_MessageBoxInformation;
        break;
    default:
        return;
    }
    // The toolkit's own icon label; should a later toolkit name it otherwise, its icon stays.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    if (label == nullptr)
        return;
    // 32 x 32 like the program's own icon, whatever the font's resolution: the box's icon then
    // grows with the screen's scale exactly as the About box's does.
    const QImage icon = box.style()
                            ->standardIcon(standard, nullptr, &box)
                            .pixmap(QSize(kIconSize, kIconSize), 1.0)
                            .toImage();
    label->setPixmap(AfxEnlargedPixmap(icon, box.devicePixelRatioF()));
}

} // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    g_presenter = std::move(presenter);
}

int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT flags) {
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

    QWidget* parent = owner != nullptr ? AfxWidgetOf(owner) : nullptr;
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(AfxLatin1(caption));
    box->setTextFormat(Qt::PlainText);
    box->setText(AfxLatin1(text));
    switch (flags & MB_ICONMASK) {
    case MB_ICONQUESTION:
        box->setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box->setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    NoCancelFilter noCancel;
    const bool yesNo = (flags & MB_TYPEMASK) == MB_YESNO;
    const bool retryCancel = (flags & MB_TYPEMASK) == MB_RETRYCANCEL;
    if (yesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->installEventFilter(&noCancel);
    } else if (retryCancel) {
        // Escape and the close box mean Cancel.
        box->setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Retry);
        box->setEscapeButton(QMessageBox::Cancel);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
    }
    AfxStyleTopLevel(box);
    ShowIconByWholePixels(*box);
    AfxPushModalLoop(box, nullptr);
    const int answer = box->exec();
    AfxPopModalLoop(box);
    box->removeEventFilter(&noCancel);
    AfxDestroyToolkitWindow(box);
    AfxReactivateOwner(parent);
    AfxRethrowIfFatal();
    if (yesNo)
        return answer == QMessageBox::No ? IDNO : IDYES;
    if (retryCancel)
        return answer == QMessageBox::Retry ? IDRETRY : IDCANCEL;
    return IDOK;
}

int CWnd::MessageBox(const CString& text, const CString& caption, UINT nType) {
    return ::MessageBox(this, text, caption, nType);
}
