// Modal dialogs built from templates, with the platform dialog's default OK and Cancel.
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>

#include "platform/afxapp.h"
#include "platform/afxicon_p.h"
#include "platform/afxqt_p.h"
#include "platform/afxresource.h"

namespace {
// One dialog unit is two pixels on each axis, so a template 160 by 100 units makes a 320 by 200
// pixel window.
constexpr int kPixelsPerDialogUnit = 2;

QRect DialogUnitsToPixels(int x, int y, int cx, int cy) {
    return QRect(x * kPixelsPerDialogUnit, y * kPixelsPerDialogUnit, cx * kPixelsPerDialogUnit,
                 cy * kPixelsPerDialogUnit);
}

QString Latin1(const char* text) { return QString::fromLatin1(text != nullptr ? text : ""); }

// Returns the letter after the first '&', upper-cased, so "E&xit" gives 'X'. A trailing '&' or no
// '&' gives a null QChar, which never matches a key.
QChar MnemonicOf(const QString& text) {
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= text.size())
        return QChar();
    return text.at(amp + 1).toUpper();
}
} // namespace

// ---- DialogWidget -------------------------------------------------------------------------

DialogWidget::DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

void DialogWidget::registerPushButton(QWidget* button, int id, DWORD style, const char* text) {
    // Only the low four style bits select the button type, so a default push button is recognised
    // whatever other flags are set.
    m_buttons.append({button, id, (style & 0x0F) == BS_DEFPUSHBUTTON, MnemonicOf(Latin1(text))});
}

// Starting a window timer id again replaces the earlier timer. If the toolkit returns 0, nothing
// is recorded.
int DialogWidget::startWindowTimer(UINT id, int ms) {
    killWindowTimer(id);
    const int qtId = startTimer(ms);
    if (qtId != 0)
        m_timers.insert(qtId, id);
    return qtId;
}

bool DialogWidget::killWindowTimer(UINT id) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it.value() == id) {
            killTimer(it.key());
            m_timers.erase(it);
            return true;
        }
    }
    return false;
}

// m_ending lets closeEvent and reject close the window instead of sending the request back to the
// handler.
void DialogWidget::endModal(int result) {
    m_ending = true;
    done(result);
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
    // A toolkit reject becomes the IDCANCEL command, so the handler decides whether the dialog
    // ends.
    AfxDispatch(m_owner, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

void DialogWidget::press(const PushButton& button) {
    // Keyboard presses do nothing on hidden or disabled buttons.
    if (!button.widget->isEnabled() || !button.widget->isVisible())
        return;
    AfxDispatch(m_owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button.id), BN_CLICKED),
                reinterpret_cast<LPARAM>(button.widget));
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is ignored, so keypad Enter acts like Return.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape with a modifier is consumed and does nothing.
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
        // With no focused push button and no default button, Return does nothing.
        return;
    }
    default:
        break;
    }
    // A mnemonic letter alone presses its button, as dialogs have always allowed.
    if ((mods == Qt::NoModifier || mods == Qt::AltModifier) && !event->text().isEmpty()) {
        const QChar letter = event->text().at(0).toUpper();
        for (const PushButton& b : m_buttons) {
            if (!b.mnemonic.isNull() && b.mnemonic == letter && b.widget->isEnabled() &&
                b.widget->isVisible()) {
                b.widget->setFocus(Qt::ShortcutFocusReason);
                press(b);
                return;
            }
        }
    }
    // Escape, Return and Enter have already returned above, so QDialog never handles them.
    QDialog::keyPressEvent(event);
}

void DialogWidget::timerEvent(QTimerEvent* event) {
    // Timers not started through startWindowTimer belong to the toolkit and go to the base class.
    const auto it = m_timers.constFind(event->timerId());
    if (it == m_timers.constEnd()) {
        QDialog::timerEvent(event);
        return;
    }
    // The handler receives the window timer id, not the toolkit's id.
    AfxDispatch(m_owner, WM_TIMER, it.value());
}

// ---- CDialog ------------------------------------------------------------------------------

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() { DestroyWindow(); }

void CDialog::CreateFromTemplate(const DLGTEMPLATE& tmpl) {
    // The owner's widget becomes the toolkit parent of the dialog.
    QWidget* parent = m_pParentWnd != nullptr ? AfxWidget(m_pParentWnd->m_hWnd) : nullptr;
    auto* dlg = new DialogWidget(this, parent);
    AfxAttach(this, dlg);
    dlg->setWindowTitle(Latin1(tmpl.caption));
    // The dialog gets a title and close button, and a minimize button only if the template asks
    // for one; its size is fixed below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((tmpl.style & WS_MINIMIZEBOX) != 0)
        flags |= Qt::WindowMinimizeButtonHint;
    dlg->setWindowFlags(flags);
    dlg->setFixedSize(tmpl.cx * kPixelsPerDialogUnit, tmpl.cy * kPixelsPerDialogUnit);
    AfxStyleTopLevel(dlg);
    if (m_pParentWnd != nullptr && parent != nullptr) {
        // An owned dialog sits at its template position relative to the owner's client area.
        dlg->move(parent->mapToGlobal(QPoint(tmpl.x * kPixelsPerDialogUnit, tmpl.y * kPixelsPerDialogUnit)));
    }

    // Tab order follows template order among the items that have WS_TABSTOP.
    QWidget* previousTabStop = nullptr;
    for (int i = 0; i < tmpl.itemCount; ++i) {
        const DLGITEMTEMPLATE& item = tmpl.items[i];
        const QRect rect = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
        const QString text = Latin1(item.text);
        QWidget* w = nullptr;
        switch (item.kind) {
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(text, dlg);
            group->setFocusPolicy(Qt::NoFocus);
            w = group;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(text, dlg);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            w = label;
            break;
        }
        case ControlKind::Icon: {
            CPixelImage image;
            QImage picture;
            const AFX_RESOURCES& res = AfxGetResources();
            // If the icon is not found, the picture stays null, but the label is still placed and
            // named. The copy gives the QImage its own pixels, because image is destroyed at the
            // end of this case.
            if (res.findIcon != nullptr && res.findIcon(item.text, image))
                picture = QImage(reinterpret_cast<const uchar*>(image.argb.data()), image.width,
                                 image.height, QImage::Format_ARGB32)
                              .copy();
            auto* label = new IconLabel(picture, dlg);
            AfxNameFromImage(label, text);
            w = label;
            break;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, dlg);
            // The toolkit's own default-button handling is turned off, so keyPressEvent alone
            // chooses which button Return presses.
            button->setAutoDefault(false);
            button->setDefault(false);
            const int id = item.id;
            // A mouse click sends the same command as a keyboard press, with the button widget in
            // lParam.
            QObject::connect(button, &QPushButton::clicked, dlg, [this, id, button] {
                AfxDispatch(this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                            reinterpret_cast<LPARAM>(button));
            });
            dlg->registerPushButton(button, item.id, item.style, item.text);
            w = button;
            break;
        }
        case ControlKind::OwnerDrawButton:
            w = new KeyWidget(dlg, item.id);
            break;
        }
        w->setProperty("afx.text", text);
        w->setProperty("afx.id", item.id);
        // Icons keep the size of their image; only their position comes from the template.
        if (item.kind == ControlKind::Icon)
            w->move(rect.topLeft());
        else
            w->setGeometry(rect);
        if ((item.style & WS_DISABLED) != 0)
            w->setEnabled(false);
        w->setVisible((item.style & WS_VISIBLE) != 0);
        const bool tabStop = (item.style & WS_TABSTOP) != 0;
        // Only push buttons take their focus policy from the tab-stop flag; other kinds keep their
        // own policy.
        if (item.kind == ControlKind::PushButton)
            w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
        if (tabStop) {
            if (previousTabStop != nullptr)
                QWidget::setTabOrder(previousTabStop, w);
            previousTabStop = w;
        }
        // One handle per template item in template order, so DoModal can index m_controls by item
        // number.
        m_controls.push_back(AfxHandle(w));
        auto plain = std::make_unique<CWnd>();
        AfxAttach(plain.get(), w);
        // Items with id -1 get a CWnd but cannot be found by id; with a duplicate id, the later
        // item replaces the earlier one in m_items.
        if (item.id != -1)
            m_items[item.id] = plain.get();
        m_plainItems.push_back(std::move(plain));
    }
}

void CDialog::DestroyWindow() {
    QWidget* w = AfxWidget(m_hWnd);
    // Handles are cleared first, so any object that still holds one of these pointers sees a null
    // handle instead of a deleted widget.
    for (auto& entry : m_items) {
        if (entry.second != nullptr)
            entry.second->m_hWnd = nullptr;
    }
    m_items.clear();
    m_plainItems.clear();
    m_controls.clear();
    m_hWnd = nullptr;
    // Deleting the dialog widget also deletes its child controls.
    delete w;
}

int CDialog::DoModal() {
    const AFX_RESOURCES& res = AfxGetResources();
    const DLGTEMPLATE* tmpl = res.findDialog != nullptr ? res.findDialog(m_nIDTemplate) : nullptr;
    // Without a template the window is never created and the result is -1.
    if (tmpl == nullptr)
        return -1;
    CreateFromTemplate(*tmpl);
    auto* dlg = static_cast<DialogWidget*>(AfxWidget(m_hWnd));

    // A nonzero return gives focus to the first tab stop; zero means the handler chose the focus
    // itself.
    const LRESULT setFocus = AfxDispatch(this, WM_INITDIALOG);
    if (AfxFatalPending()) {
        DestroyWindow();
        AfxRethrowIfFatal();
    }
    if (setFocus != 0) {
        // The first visible, enabled control with a tab stop, in template order.
        for (int i = 0; i < tmpl->itemCount; ++i) {
            const DLGITEMTEMPLATE& item = tmpl->items[i];
            QWidget* w = AfxWidget(m_controls[static_cast<size_t>(i)]);
            // isHidden is checked rather than isVisible because the dialog is not shown yet, so
            // isVisible would be false for every control.
            if ((item.style & WS_TABSTOP) != 0 && w != nullptr && w->isEnabled() && !w->isHidden()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    // Registered here so a fatal unwind can end this loop and AfxGetLastActivePopup can find the
    // dialog.
    AfxPushModalLoop(dlg, this);
    const int result = dlg->exec();
    AfxPopModalLoop(dlg);
    // The owner is reactivated while the dialog widget still exists; DestroyWindow deletes it
    // next.
    AfxReactivateOwner(dlg->parentWidget());
    DestroyWindow();
    // The fatal exit is thrown only after the window is destroyed, so a dialog ended by the unwind
    // still releases its widgets.
    AfxRethrowIfFatal();
    return result;
}

void CDialog::EndDialog(int nResult) {
    // Does nothing when the window does not exist.
    if (auto* dlg = dynamic_cast<DialogWidget*>(AfxWidget(m_hWnd)))
        dlg->endModal(nResult);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // OnInitDialog's return value becomes the dispatch result that DoModal uses to decide focus.
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // A dialog turns a close request into the cancel command.
        return WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
