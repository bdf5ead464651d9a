// The keys and their faces: bitmaps, the bitmap button that paints one of four faces by state,
// and the toolkit widget that tracks pressing and reports clicks.
#include "platform/keys_p.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "platform/resources_p.h"
#include "platform/windows_p.h"

// ---- CBitmap ------------------------------------------------------------------------------

CBitmap::~CBitmap() {
    DeleteObject();
}

BOOL CBitmap::LoadBitmap(const char* name) {
    // Any earlier image and name go first, so a failed load leaves the bitmap empty rather than
    // still holding the old one.
    DeleteObject();
    const AFX_RESOURCES& res = AfxGetResources();
    if (name == nullptr || res.findBitmap == nullptr)
        return FALSE;
    // Loaded into a fresh image that is kept only on success, so whatever findBitmap left in it on
    // failure is dropped.
    auto image = std::make_unique<CPixelImage>();
    if (!res.findBitmap(name, *image))
        return FALSE;
    m_image = std::move(image);
    m_name = name;
    return TRUE;
}

void CBitmap::DeleteObject() {
    m_image.reset();
    m_name.clear();
}

// ---- CBitmapButton ------------------------------------------------------------------------

CBitmapButton::CBitmapButton() : m_faces(std::make_unique<AfxKeyFaces>()) {}

CBitmapButton::~CBitmapButton() = default;

// Takes over control nID, then derives the four face names from its window text: text "OK" looks
// up "OKU", "OKD", "OKF" and "OKX". Only the up face must load; missing other faces still give
// TRUE, and the key is sized to the up face.
BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    CString name;
    GetWindowText(name);
    LoadBitmaps((name + "U").c_str(), (name + "D").c_str(), (name + "F").c_str(),
                (name + "X").c_str());
    if (!m_faces->m_bitmap.IsLoaded())
        return FALSE;
    SizeToContent();
    return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(const char* up, const char* down, const char* focus,
                                const char* disabled) {
    // All four faces are cleared first, so faces from an earlier call never outlive this one, even
    // when it returns early.
    m_faces->m_bitmap.DeleteObject();
    m_faces->m_bitmapSel.DeleteObject();
    m_faces->m_bitmapFocus.DeleteObject();
    m_faces->m_bitmapDisabled.DeleteObject();

    const BOOL upLoaded = m_faces->m_bitmap.LoadBitmap(up);
    // Screen readers hear what the key shows, as its up face's resource describes it.
    if (QWidget* w = AfxWidgetOf(this))
        AfxNameFromImage(w, m_faces->m_bitmap.GetName().c_str());
    // Without an up face the other faces are not tried at all.
    if (!upLoaded)
        return FALSE;
    // A null name skips its face without failing; a named face that does not load makes the result
    // FALSE, but the remaining faces are still tried.
    BOOL allLoaded = TRUE;
    if (down != nullptr && !m_faces->m_bitmapSel.LoadBitmap(down))
        allLoaded = FALSE;
    if (focus != nullptr && !m_faces->m_bitmapFocus.LoadBitmap(focus))
        allLoaded = FALSE;
    if (disabled != nullptr && !m_faces->m_bitmapDisabled.LoadBitmap(disabled))
        allLoaded = FALSE;
    return allLoaded;
}

void CBitmapButton::SizeToContent() {
    // Until an up face is loaded, the widget keeps its size.
    if (QWidget* w = AfxWidgetOf(this); w != nullptr && m_faces->m_bitmap.IsLoaded())
        w->resize(m_faces->m_bitmap.GetWidth(), m_faces->m_bitmap.GetHeight());
}

// Faces are chosen by priority: pressed, then focused, then disabled. A pressed, focused key shows
// the down face. A state whose face is missing falls to the next state that applies, and then to
// the up face.
void CBitmapButton::DrawItem(DRAWITEMSTRUCT* lpDIS) {
    const CBitmap* face = &m_faces->m_bitmap;
    const UINT state = lpDIS->itemState;
    if ((state & ODS_SELECTED) != 0 && m_faces->m_bitmapSel.IsLoaded())
        face = &m_faces->m_bitmapSel;
    else if ((state & ODS_FOCUS) != 0 && m_faces->m_bitmapFocus.IsLoaded())
        face = &m_faces->m_bitmapFocus;
    else if ((state & ODS_DISABLED) != 0 && m_faces->m_bitmapDisabled.IsLoaded())
        face = &m_faces->m_bitmapDisabled;
    // With no face at all, nothing is painted.
    if (!face->IsLoaded())
        return;
    const RECT& r = lpDIS->rcItem;
    // The item size serves as both the destination size and the source size, so the face is copied
    // one to one from its top-left corner.
    lpDIS->pDC->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, *face, 0, 0);
}

// ---- The key's widget ----------------------------------------------------------------------

namespace {
// The drawing surface a bitmap button paints the key on.
class PainterDC : public CDC {
public:
    explicit PainterDC(QPainter& painter) : m_painter(painter) {}
    void BitBlt(int x, int y, int width, int height, const CBitmap& bitmap, int srcX,
                int srcY) override {
        const CPixelImage* image = bitmap.GetImage();
        if (image == nullptr)
            return;
        // Whole-pixel copy; on a scaled screen every face pixel becomes a sharp block.
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Source mode replaces the widget's pixels with the face's own, alpha included, rather
        // than blending them over what was there.
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        m_painter.drawImage(QRect(x, y, width, height), AfxImageView(*image),
                            QRect(srcX, srcY, width, height));
    }

private:
    QPainter& m_painter;
};
} // namespace

// m_id is the control id that report() sends in the low word of WM_COMMAND.
KeyWidget::KeyWidget(QWidget* parent, int id) : QWidget(parent), m_id(id) {
    setFocusPolicy(Qt::ClickFocus); // takes the focus when clicked, but is no tab stop
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool KeyWidget::isPushed() const {
    return m_pushed;
}

void KeyWidget::animateClick() {
    // A key already held by the mouse, the space bar or an earlier animated click is left alone,
    // so repeated requests do not stack.
    if (!isEnabled() || !isVisible() || m_pushed)
        return;
    setFocus(Qt::OtherFocusReason);
    // The timer below uses this widget as its context, so the release is dropped if the key is
    // destroyed first.
    setPushed(true);
    // Released later, as a button pressed this way is; disabling the key meanwhile cancels it.
    QTimer::singleShot(100, this, [this] {
        if (m_mouseTracking || m_spaceDown)
            return; // the mouse or the space bar took the key over: theirs is the click
        // m_pushed may already be false if WM_CANCELMODE or a focus loss released the key; then no
        // click is reported.
        const bool clicked = m_pushed && isEnabled();
        setPushed(false);
        if (clicked)
            report(BN_CLICKED);
    });
}

// Ends any press without reporting; reached from WM_CANCELMODE and from disabling.
void KeyWidget::cancelMode() {
    m_mouseTracking = false;
    m_spaceDown = false;
    setPushed(false);
}

void KeyWidget::setPushed(bool pushed) {
    // Repaints only on a change, so mouse moves that stay inside the key do not repaint every
    // time.
    if (m_pushed == pushed)
        return;
    m_pushed = pushed;
    update();
}

void KeyWidget::report(WORD code) {
    // The command goes to the framework window of the parent widget. It carries the key's id in
    // the low word, the notification in the high word, and the widget as lParam.
    AfxDispatch(AfxWndFromWidget(parentWidget()), WM_COMMAND,
                MAKEWPARAM(static_cast<WORD>(m_id), code), reinterpret_cast<LPARAM>(this));
}

bool KeyWidget::event(QEvent* event) {
    // Framework messages arrive as one custom event type; every other event goes to QWidget.
    if (event->type() != AfxMessageEventType())
        return QWidget::event(event);
    auto* message = static_cast<AfxMessageEvent*>(event);
    if (message->message == BM_GETSTATE)
        message->result = m_pushed ? BST_PUSHED : 0;
    else if (message->message == WM_CANCELMODE)
        cancelMode();
    return true;
}

void KeyWidget::paintEvent(QPaintEvent*) {
    // Drawing is left to the CBitmapButton attached to this widget; a key with none paints
    // nothing.
    auto* button = dynamic_cast<CBitmapButton*>(AfxWndFromWidget(this));
    if (button == nullptr)
        return;
    QPainter painter(this);
    PainterDC dc(painter);
    DRAWITEMSTRUCT request{};
    request.CtlID = static_cast<UINT>(m_id);
    // For example, a focused key held by the mouse gets ODS_SELECTED | ODS_FOCUS = 0x11, and
    // DrawItem then picks the down face.
    request.itemState = (m_pushed ? ODS_SELECTED : 0u) | (hasFocus() ? ODS_FOCUS : 0u) |
                        (isEnabled() ? 0u : ODS_DISABLED);
    request.pDC = &dc;
    request.rcItem = {0, 0, width(), height()};
    AfxCallGuarded([&] { AfxInside::DrawItem(*button, &request); });
}

void KeyWidget::mousePressEvent(QMouseEvent* event) {
    // Ignored so that other buttons pass on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_mouseTracking = true;
    // A fresh press clears a leftover swallow flag, so a single click after a double click reports
    // normally.
    m_swallowRelease = false;
    setPushed(true);
}

void KeyWidget::mouseMoveEvent(QMouseEvent* event) {
    // Dragging off the key shows the up face, and releasing there gives no click; dragging back
    // presses it again.
    if (m_mouseTracking)
        setPushed(rect().contains(event->position().toPoint()));
}

void KeyWidget::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no press seen here, for example after cancelMode, reports nothing.
    if (event->button() != Qt::LeftButton || !m_mouseTracking)
        return;
    m_mouseTracking = false;
    // Press, release, double press, release gives one BN_CLICKED and one BN_DOUBLECLICKED: the
    // second release finds m_swallowRelease set and m_pushed false.
    const bool clicked = m_pushed && !m_swallowRelease;
    m_swallowRelease = false;
    setPushed(false);
    if (clicked)
        report(BN_CLICKED);
}

void KeyWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The second press of a double click reports itself and nothing else: no second click.
    m_mouseTracking = true;
    m_swallowRelease = true;
    report(BN_DOUBLECLICKED);
}

void KeyWidget::keyPressEvent(QKeyEvent* event) {
    // Space with any modifier, and every other key, pass on to the parent.
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        event->ignore();
        return;
    }
    // Auto-repeats keep the key down without pressing it again.
    if (!event->isAutoRepeat()) {
        m_spaceDown = true;
        setPushed(true);
    }
}

void KeyWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    // A release without a press seen here reports nothing, for example when the focus arrived
    // while space was held or the press was cancelled.
    if (event->isAutoRepeat() || !m_spaceDown)
        return;
    m_spaceDown = false;
    setPushed(false);
    report(BN_CLICKED);
}

void KeyWidget::focusInEvent(QFocusEvent*) {
    update();
}

void KeyWidget::focusOutEvent(QFocusEvent*) {
    // Losing the focus while held ends the press without a click.
    m_spaceDown = false;
    // A mouse press that is still tracking keeps its face, because the mouse release decides the
    // click.
    if (!m_mouseTracking)
        setPushed(false);
    // Repaints in every case, so the focus face goes even when nothing was pushed.
    update();
}

void KeyWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Disabling ends any press at once; both directions repaint for the changed face.
        if (!isEnabled())
            cancelMode();
        update();
    }
    QWidget::changeEvent(event);
}
