// Inside the platform: where a window lies, for the help viewer to open beside it.
#include "platform/afxhelpplace_p.h"

#include <QGroupBox>
#include <QScreen>

#include "platform/afxwnd.h"
#include "platform/afxwnd_p.h"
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
    // hold them.
    QRect keep;
    const auto groups = window->findChildren<QGroupBox*>();
    for (QObject* child : window->children()) {
        auto* key = dynamic_cast<KeyWidget*>(child);
        if (key == nullptr) {
            continue;
        }
        for (QGroupBox* group : groups) {
            if (group->geometry().contains(key->geometry())) {
                keep |= QRect(group->mapToGlobal(QPoint(0, 0)), group->size());
            }
        }
    }
    place.frame = ToDevicePixels(window->frameGeometry(), *screen);
    place.keep = keep.isEmpty() ? HelpRect{0, 0, 0, 0} : ToDevicePixels(keep, *screen);
    return true;
}
