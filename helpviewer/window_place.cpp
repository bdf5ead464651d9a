// Where the help window stands: beside the asking window and whole on the screen, or tied to it.
#include "helpviewer/window_place.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "desktop/desktop_window.h"

namespace {

// Until the window manager has framed the window once: a frame at least as large as most draw.
const QMargins kFrameGuess(8, 40, 8, 8);
// A window manager answers a request at once: what changes soon after one is its doing.
constexpr qint64 kWindowManagerMs = 250;
// A window manager that keeps changing the frame, or moving the window back off the screen, is not
// fought forever.
constexpr int kMaxCorrections = 5;

QSize Outer(const QMargins& m) {
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

// How far r must move to lie within area as far as it can; where it is wider or taller than
// area, its left or top edge is kept in.
QPoint IntoArea(const QRect& r, const QRect& area) {
    const auto axis = [](int low, int high, int areaLow, int areaHigh) {
        if (low < areaLow || high - low > areaHigh - areaLow)
            return areaLow - low;
        return high > areaHigh ? areaHigh - high : 0;
    };
    return QPoint(axis(r.left(), r.right(), area.left(), area.right()),
                  axis(r.top(), r.bottom(), area.top(), area.bottom()));
}

} // namespace

WindowPlace::WindowPlace(QWidget& window, const QSize& wanted, const QSize& readable)
    : QObject(&window), m_window(window), m_wanted(wanted), m_readable(readable) {}

void WindowPlace::Ask(const OwnerPlace& owner) {
    if (desktop::OnWayland()) {
        // Positions mean nothing here: a size that suits the screen, and the tie once shown.
        m_parent = owner.parent;
        QScreen* screen = m_window.screen();
        if (!PlacedByPlayer() && screen != nullptr) {
            const QSize room = screen->availableGeometry().size() - Outer(kFrameGuess);
            m_window.resize(m_wanted.boundedTo(room).expandedTo(m_readable.boundedTo(room)));
            m_requestedSize = m_window.size();
            m_asked = true;
        }
        return;
    }
    Owner place;
    if (PlacedByPlayer() || !OwnerOnScreen(owner, place.frame, place.keep, place.available))
        return;
    m_owner = place;
    m_corrections = 0;
    Place();
}

void WindowPlace::Shown() {
    Watch();
    if (desktop::OnWayland() && !m_parent.isEmpty())
        desktop::TieToExported(m_window.windowHandle(), m_parent);
}

void WindowPlace::Watch() {
    if (QWindow* handle = m_window.windowHandle()) {
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
    }
}

bool WindowPlace::PlacedByPlayer() {
    if (m_placedByPlayer || !m_asked)
        return m_placedByPlayer;
    if (m_window.size() != m_requestedSize) {
        m_placedByPlayer = true;
    } else if (const ShownPlace shown = WhereShown(); shown.onX11) {
        // The X server knows where the window is, while the toolkit's idea may follow a window
        // manager's quirks; compared once the window manager is done with it.
        m_placedByPlayer = m_settled && !WindowManagerAtWork() && m_window.isVisible() &&
                           shown.frame.topLeft() != m_settledFrame.topLeft();
    } else if (!desktop::OnWayland()) { // where only the compositor knows, only the size can tell
        m_placedByPlayer = m_window.pos() != m_requested;
    }
    return m_placedByPlayer;
}

void WindowPlace::Place() {
    const QMargins frame = m_framed ? m_frame : kFrameGuess;
    const QSize outer = Outer(frame);
    const QRect target = PlaceBeside(m_owner->available, m_owner->frame, m_owner->keep,
                                     m_wanted + outer, m_readable + outer, m_readable + outer);
    const QRect before(m_window.pos(), m_window.size());
    m_settling = true; // what the toolkit does with the move below may come at once
    m_windowManager.start();
    Watch();
    if (m_window.layout() != nullptr)
        m_window.layout()->activate(); // so that the size asked for is the one the window gets
    m_window.resize(target.size() - outer);
    m_requestedSize = m_window.size();
    m_asked = true;
    // The toolkit puts the window's inside where it is asked to, less the frame it knows of.
    const QWindow* handle = m_window.windowHandle();
    const QMargins known = handle != nullptr && m_window.isVisible() ? handle->frameMargins()
                                                                      : QMargins();
    m_requested = target.topLeft() + QPoint(frame.left() - known.left(), frame.top() - known.top());
    m_window.move(m_requested);
    // Nothing moved, so no event will come to settle on: look now, once this request is done.
    if (m_window.isVisible() && QRect(m_window.pos(), m_window.size()) == before)
        QMetaObject::invokeMethod(this, [this] {
            if (m_settling)
                Settle();
        }, Qt::QueuedConnection);
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_window.windowHandle() && m_owner &&
        (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)) {
        // Changes while the window manager is at work are its own; later ones the player's.
        if (!m_settling && !WindowManagerAtWork() && type != QEvent::Expose)
            PlacedByPlayer();
        if (!m_placedByPlayer)
            Settle();
    }
    return QObject::eventFilter(watched, event);
}

bool WindowPlace::WindowManagerAtWork() const {
    return m_windowManager.isValid() && m_windowManager.elapsed() < kWindowManagerMs;
}

void WindowPlace::Settle() {
    QWindow* handle = m_window.windowHandle();
    if (handle == nullptr || !handle->isExposed())
        return;
    const ShownPlace shown = WhereShown();
    // Placed with a guess, or before the window manager framed it: again, with its frame.
    if ((!m_framed || shown.margins != m_frame) && m_corrections < kMaxCorrections) {
        m_corrections += m_framed ? 1 : 0;
        m_frame = shown.margins;
        m_framed = true;
        Place();
        return;
    }
    // Whatever the window manager made of it, no part of it stays off the available area.
    const QRect& area = m_owner->available;
    if (!area.contains(shown.frame) && m_corrections < kMaxCorrections) {
        ++m_corrections;
        m_windowManager.start();
        const QSize excess = (shown.frame.size() - area.size()).expandedTo(QSize(0, 0));
        if (excess.width() > 0 || excess.height() > 0)
            m_window.resize(
                (m_window.size() - excess).expandedTo(m_readable.boundedTo(area.size())));
        m_requestedSize = m_window.size();
        m_requested += IntoArea(QRect(shown.frame.topLeft(), shown.frame.size() - excess), area);
        m_window.move(m_requested);
        return;
    }
    if (m_settling || WindowManagerAtWork()) {
        if (m_settling)
            m_windowManager.start(); // what the window manager still does is counted as its own
        m_settling = false;
        m_settled = true;
        m_settledFrame = shown.frame;
    }
}

WindowPlace::ShownPlace WindowPlace::WhereShown() const {
    QRect device;
    QPoint origin;
    QScreen* screen = m_window.screen();
    QWindow* handle = m_window.windowHandle();
    const bool onX11 = desktop::WindowOnScreen(handle, device, origin);
    if (screen == nullptr || !onX11)
        return {m_window.frameGeometry(), handle != nullptr ? handle->frameMargins() : QMargins(),
                onX11};
    // A screen's device pixels start where its logical ones do and are its scale times finer.
    const QPoint at = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    const QRect frame(at + (device.topLeft() - at) / ratio, device.size() / ratio);
    const QRect inside(at + (origin - at) / ratio, m_window.size());
    return {frame,
            QMargins(inside.left() - frame.left(), inside.top() - frame.top(),
                     frame.right() - inside.right(), frame.bottom() - inside.bottom()),
            true};
}
