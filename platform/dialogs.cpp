// Dialogs: built from templates, run modally, ended by the dialog's defaults; their toolkit window
// and their look.
#include "platform/dialogs_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>

#include "platform/keys_p.h"
#include "platform/modal_loops_p.h"
#include "platform/resources_p.h"
#include "platform/windows_p.h"

namespace {
// Every template coordinate and size is doubled into pixels; the dialog's fixed size, its position
// next to the owner and each control's rectangle all use this one factor.
constexpr int kPixelsPerDialogUnit = 2;

// Example: an item at x=10, y=20 that is 40 by 14 dialog units becomes the rectangle at (20, 40),
// 80 by 28 pixels.
QRect DialogUnitsToPixels(int x, int y, int cx, int cy) {
    return QRect(x * kPixelsPerDialogUnit, y * kPixelsPerDialogUnit, cx * kPixelsPerDialogUnit,
                 cy * kPixelsPerDialogUnit);
}

// A null text reads as an empty string, so an item or caption without text still gets a valid
// value.
QString Latin1(const char* text) {
    return QString::fromLatin1(text != nullptr ? text : "");
}

// Each kind handled below returns a new child of the dialog window, which owns it from then on.
QWidget* CreateControl(const DLGITEMTEMPLATE& item, DialogWidget* dlg, CWnd* owner) {
    const QString text = Latin1(item.text);
    switch (item.kind) {
    case ControlKind::GroupBox: {
        auto* group = new QGroupBox(text, dlg);
        group->setFocusPolicy(Qt::NoFocus);
        return group;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(text, dlg);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        return label;
    }
    // The picture stays empty when no icon lookup is registered or the name is not found; the
    // label is still made and named from item.text.
    case ControlKind::Icon: {
        CPixelImage image;
        QImage picture;
        const AFX_RESOURCES& res = AfxGetResources();
        if (res.findIcon != nullptr && res.findIcon(item.text, image))
            picture = AfxImageView(image).copy();
        auto* label = new IconLabel(picture, dlg);
        AfxNameFromImage(label, item.text);
        return label;
    }
    // The toolkit's own default and auto-default are switched off, so Return is decided by the
    // dialog widget's button list. A click sends WM_COMMAND with the control id and BN_CLICKED to
    // the owner, the button itself as lParam.
    case ControlKind::PushButton: {
        auto* button = new QPushButton(dlg);
        AfxSetButtonText(button, text);
        button->setAutoDefault(false);
        button->setDefault(false);
        const int id = item.id;
        QObject::connect(button, &QPushButton::clicked, dlg, [owner, id, button] {
            AfxDispatch(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                        reinterpret_cast<LPARAM>(button));
        });
        // The low four bits of the style hold the button type; only BS_DEFPUSHBUTTON makes this
        // the default button.
        dlg->registerPushButton(button, item.id, (item.style & 0x0F) == BS_DEFPUSHBUTTON);
        return button;
    }
    case ControlKind::OwnerDrawButton:
        return new KeyWidget(dlg, item.id);
    }
    return nullptr;
}
} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    DestroyWindow();
}

// Items are added in template order, and that order matters: the tab chain, the indices of
// m_controls and the buddy pass below all rely on template index i.
void CDialog::CreateFromTemplate(const DLGTEMPLATE& tmpl) {
    QWidget* parent = m_pParentWnd != nullptr ? AfxWidgetOf(m_pParentWnd) : nullptr;
    auto* dlg = new DialogWidget(this, parent);
    AfxAttach(this, dlg);
    dlg->setWindowTitle(Latin1(tmpl.caption));
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((tmpl.style & WS_MINIMIZEBOX) != 0)
        flags |= Qt::WindowMinimizeButtonHint;
    dlg->setWindowFlags(flags);
    dlg->setFixedSize(tmpl.cx * kPixelsPerDialogUnit, tmpl.cy * kPixelsPerDialogUnit);
    AfxStyleTopLevel(dlg);
    // Without an owner, the window keeps whatever position the toolkit gives it.
    if (parent != nullptr) {
        // An owned dialog sits at its template position relative to the owner's client area.
        dlg->move(parent->mapToGlobal(
            QPoint(tmpl.x * kPixelsPerDialogUnit, tmpl.y * kPixelsPerDialogUnit)));
    }

    QWidget* previousTabStop = nullptr;
    for (int i = 0; i < tmpl.itemCount; ++i) {
        const DLGITEMTEMPLATE& item = tmpl.items[i];
        QWidget* w = CreateControl(item, dlg, this);
        w->setProperty(kAfxTextProperty, Latin1(item.text));
        if (item.id != -1)
            w->setProperty(kAfxIdProperty, item.id);
        const QRect rect = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
        // Icons are only moved, so they keep the size their label takes from the picture.
        if (item.kind == ControlKind::Icon)
            w->move(rect.topLeft());
        else
            w->setGeometry(rect);
        if ((item.style & WS_DISABLED) != 0)
            w->setEnabled(false);
        w->setVisible((item.style & WS_VISIBLE) != 0);
        const bool tabStop = (item.style & WS_TABSTOP) != 0;
        // Only push buttons take their focus policy from WS_TABSTOP here; other kinds keep the one
        // they were created with.
        if (item.kind == ControlKind::PushButton)
            w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
        // Tab stops are chained in template order, each one after the previous tab stop; controls
        // without WS_TABSTOP stay out of the chain.
        if (tabStop) {
            if (previousTabStop != nullptr)
                QWidget::setTabOrder(previousTabStop, w);
            previousTabStop = w;
        }
        const bool button =
            item.kind == ControlKind::PushButton || item.kind == ControlKind::OwnerDrawButton;
        dlg->registerControl(w, button, (item.style & WS_GROUP) != 0);
        // m_controls holds the handles by template index, which DoModal's first-focus search and
        // the buddy pass read by that same index.
        m_controls.push_back(AfxHandle(w));
        // Each control also gets a plain window object, owned by this dialog and released in
        // DestroyWindow.
        auto plain = std::make_unique<CWnd>();
        AfxAttach(plain.get(), w);
        m_plainItems.push_back(std::move(plain));
    }
    // A static text names the control after it when that is a key or a value label (an
    // addressed static text): the letter above each key, a caption before its value. Screen
    // readers then hear the relation both ways.
    for (int i = 0; i + 1 < tmpl.itemCount; ++i) {
        const DLGITEMTEMPLATE& next = tmpl.items[i + 1];
        const bool named = next.kind == ControlKind::OwnerDrawButton ||
                           (next.kind == ControlKind::Label && next.id != -1);
        // The static cast holds only because item i was just checked to be a Label.
        if (tmpl.items[i].kind == ControlKind::Label && named)
            static_cast<QLabel*>(AfxWidget(m_controls[static_cast<size_t>(i)]))
                ->setBuddy(AfxWidget(m_controls[static_cast<size_t>(i + 1)]));
    }
}

// A second call finds no widget and returns at once, so DoModal and the destructor can both call
// it.
void CDialog::DestroyWindow() {
    QWidget* w = AfxWidgetOf(this);
    if (w == nullptr)
        return;
    // Objects that took over a control outlive the window; they no longer have it, and the
    // window, should it linger, no longer knows them.
    for (const HWND control : m_controls) {
        if (CWnd* wnd = AfxWndFromWidget(AfxWidget(control)))
            AfxDetach(wnd);
        AfxAttach(nullptr, AfxWidget(control));
    }
    m_plainItems.clear();
    m_controls.clear();
    AfxDetach(this);
    AfxAttach(nullptr, w);
    // forgetOwner also sets the ending flag, so a late close is accepted rather than dispatched to
    // a dialog object that is gone.
    static_cast<DialogWidget*>(w)->forgetOwner();
    AfxDestroyToolkitWindow(w);
}

// Does nothing once the window is destroyed, since no DialogWidget is attached then.
void CDialog::EndDialog(int nResult) {
    if (auto* dlg = dynamic_cast<DialogWidget*>(AfxWidgetOf(this)))
        dlg->endModal(nResult);
}

// IDOK, IDCANCEL and WM_CLOSE reach the overridable handlers below.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CDialog::OnInitDialog() {
    // TRUE asks DoModal to give the focus to the first enabled, visible tab stop.
    return TRUE;
}
void CDialog::OnOK() {
    EndDialog(IDOK);
}
void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}
// The close box becomes a Cancel click, so a dialog that overrides OnCancel sees closing too.
void CDialog::OnClose() {
    OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// ---- The toolkit window --------------------------------------------------------------------

DialogWidget::DialogWidget(CWnd* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

void DialogWidget::registerControl(QWidget* control, bool takesArrowFocus, bool startsGroup) {
    // The first registered control always starts a group, whatever startsGroup says; the event
    // filter lets the dialog see arrow keys before the control does.
    m_controls.append({control, takesArrowFocus, startsGroup || m_controls.isEmpty()});
    control->installEventFilter(this);
}

void DialogWidget::registerPushButton(QPushButton* button, int id, bool isDefault) {
    m_buttons.append({button, id, isDefault});
}

// The flag is set before done(), so closeEvent and reject take the toolkit's own path instead of
// going back to the handlers; DoModal also reads it to skip exec entirely.
void DialogWidget::endModal(int result) {
    m_ending = true;
    done(result);
}

bool DialogWidget::hasEnded() const {
    return m_ending;
}

void DialogWidget::forgetOwner() {
    m_ending = true;
    m_owner = nullptr;
}

// The platform's messages are consumed here and never reach QDialog, whichever of the two they
// are.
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

// Escape reaches here; until the dialog is ending it becomes an IDCANCEL click sent to the owner,
// whose handler decides whether to end.
void DialogWidget::reject() {
    if (m_ending) {
        QDialog::reject();
        return;
    }
    AfxDispatch(m_owner, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

// ---- The look ------------------------------------------------------------------------------

namespace {

// A COLORREF keeps red in its low byte, then green, then blue: RGB(192, 192, 192) gives 192 on
// each channel.
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
} // namespace

void AfxStyleTopLevel(QWidget* window) {
    // The colours the application object was given (SetDialogBkColor), else the old defaults.
    const CWinApp* app = AfxGetApp();
    // Without an application object, the background falls back to grey 192, 192, 192 and the text
    // to black.
    const COLORREF background =
        app != nullptr ? AfxInside::DialogBackground(*app) : RGB(192, 192, 192);
    const COLORREF text = app != nullptr ? AfxInside::DialogText(*app) : RGB(0, 0, 0);
    QPalette palette = window->palette();
    // The background goes to all three colour groups, but the text colours only to Active and
    // Inactive, so disabled text keeps the palette's own colour.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
        palette.setColor(QPalette::Active, role, ToQColor(background));
        palette.setColor(QPalette::Inactive, role, ToQColor(background));
        palette.setColor(QPalette::Disabled, role, ToQColor(background));
    }
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(QPalette::Active, role, ToQColor(text));
        palette.setColor(QPalette::Inactive, role, ToQColor(text));
    }
    window->setPalette(palette);
    // With auto-fill, the window paints its Window colour itself rather than showing through.
    window->setAutoFillBackground(true);
}

void AfxSetUpLook() {
    // The style is set only when the factory can create it; otherwise the current style stays.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    // One application-wide font: bold, 12 pixels high, for every widget not given its own.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    QApplication::setFont(font);
}
