// The toolkit widget of a key: tracks pressing, reports clicks, has its bitmap button draw it.
#include "platform/key_widget_p.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "platform/afxbutton.h"
#include "platform/afxwnd_p.h"
#include "platform/toolkit_image_p.h"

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
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        m_painter.drawImage(QRect(x, y, width, height), AfxImageView(*image),
                            QRect(srcX, srcY, width, height));
    }

private:
    QPainter& m_painter;
};
} // namespace

KeyWidget::KeyWidget(QWidget* parent, int id) : QWidget(parent), m_id(id) {
    setFocusPolicy(Qt::ClickFocus); // takes the focus when clicked, but is no tab stop
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool KeyWidget::isPushed() const { return m_pushed; }

void KeyWidget::animateClick() {
    if (!isEnabled() || !isVisible() || m_pushed)
        return;
    setFocus(Qt::OtherFocusReason);
    setPushed(true);
    // Released later, as a button pressed this way is; disabling the key meanwhile cancels it.
    QTimer::singleShot(100, this, [this] {
        if (m_mouseTracking || m_spaceDown)
            return; // the mouse or the space bar took the key over: theirs is the click
        const bool clicked = m_pushed && isEnabled();
        setPushed(false);
        if (clicked)
            report(BN_CLICKED);
    });
}

void KeyWidget::cancelMode() {
    m_mouseTracking = false;
    m_spaceDown = false;
    setPushed(false);
}

void KeyWidget::setPushed(bool pushed) {
    if (m_pushed == pushed)
        return;
    m_pushed = pushed;
    update();
}

void KeyWidget::report(WORD code) {
    AfxDispatch(AfxWndFromWidget(parentWidget()), WM_COMMAND,
                MAKEWPARAM(static_cast<WORD>(m_id), code), reinterpret_cast<LPARAM>(this));
}

bool KeyWidget::event(QEvent* event) {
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
    auto* button = dynamic_cast<CBitmapButton*>(AfxWndFromWidget(this));
    if (button == nullptr)
        return;
    QPainter painter(this);
    PainterDC dc(painter);
    DRAWITEMSTRUCT request{};
    request.CtlID = static_cast<UINT>(m_id);
    request.itemState = (m_pushed ? ODS_SELECTED : 0u) | (hasFocus() ? ODS_FOCUS : 0u) |
                        (isEnabled() ? 0u : ODS_DISABLED);
    request.pDC = &dc;
    request.rcItem = {0, 0, width(), height()};
    AfxCallGuarded([&] { button->DrawItem(&request); });
}

void KeyWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_mouseTracking = true;
    m_swallowRelease = false;
    setPushed(true);
}

void KeyWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_mouseTracking)
        setPushed(rect().contains(event->position().toPoint()));
}

void KeyWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_mouseTracking)
        return;
    m_mouseTracking = false;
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
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        event->ignore();
        return;
    }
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
    if (event->isAutoRepeat() || !m_spaceDown)
        return;
    m_spaceDown = false;
    setPushed(false);
    report(BN_CLICKED);
}

void KeyWidget::focusInEvent(QFocusEvent*) { update(); }

void KeyWidget::focusOutEvent(QFocusEvent*) {
    // Losing the focus while held ends the press without a click.
    m_spaceDown = false;
    if (!m_mouseTracking)
        setPushed(false);
    update();
}

void KeyWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            cancelMode();
        update();
    }
    QWidget::changeEvent(event);
}
