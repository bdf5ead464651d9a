// Inside the platform: where a window lies, for the help viewer to open beside it.
#include "platform/afxhelpplace_p.h"

#include <QGroupBox>
#include <QScreen>
#include <QWindow>

#include "platform/afxwnd.h"
#include "platform/afxwnd_p.h"
#include "platform/desktop_window_p.h"
#include "platform/key_widget_p.h"

namespace {

// A screen's device pixels start where its logical ones do and are its scale times finer.
HelpRect ToDevicePixels(const QRect& r, const QScreen& screen) {
    const QPoint origin = screen.geometry().topLeft();
    const qreal ratio = screen.devicePixelRatio();
    return {origin.x() + qRound((r.x() - origin.x()) * ratio),
            origin.y() + qRound((r.y() - origin.y()) * ratio), qRound(r.width() * ratio),
            qRound(r.height() * ratio)};
}

} // namespace

bool AfxHelpOwnerPlace(const CWnd* wnd, HelpOwnerPlace& place) {
    QWidget* widget = wnd != nullptr ? AfxWidget(wnd->m_hWnd) : nullptr;
    if (widget == nullptr) {
        return false;
    }
    QWidget* window = widget->window();
    QScreen* screen = window->screen();
    if (!window->isVisible() || screen == nullptr) {
        return false;
    }
    // The player works where the owner-drawn controls are (the keys): the group boxes that
    // hold them, in the window's own pixels.
    QRect keep;
    const auto groups = window->findChildren<QGroupBox*>();
    for (QObject* child : window->children()) {
        auto* key = dynamic_cast<KeyWidget*>(child);
        if (key == nullptr) {
            continue;
        }
        for (QGroupBox* group : groups) {
            if (group->geometry().contains(key->geometry())) {
                keep |= QRect(group->mapTo(window, QPoint(0, 0)), group->size());
            }
        }
    }
    place.frame = ToDevicePixels(window->frameGeometry(), *screen);
    place.keep = keep.isEmpty() ? HelpRect{0, 0, 0, 0}
                                : ToDevicePixels(keep.translated(window->geometry().topLeft()),
                                                 *screen);
    // Where the X server shows the window, which the toolkit may not know exactly.
    QRect frame;
    QPoint origin;
    if (AfxWindowOnScreen(window->windowHandle(), frame, origin)) {
        const qreal ratio = window->devicePixelRatioF();
        place.frame = {frame.x(), frame.y(), frame.width(), frame.height()};
        if (!keep.isEmpty()) {
            place.keep = {origin.x() + qRound(keep.x() * ratio), origin.y() + qRound(keep.y() * ratio),
                          qRound(keep.width() * ratio), qRound(keep.height() * ratio)};
        }
    }
    // On Wayland only the compositor knows where the window is: the viewer is tied to it.
    if (AfxOnWayland()) {
        place.parent = AfxExportWindow(window->windowHandle()).toStdString();
    }
    return true;
}
