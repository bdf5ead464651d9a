// What the desktop knows of a top-level window that the toolkit may not: its real frame, and ties.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>

class QWindow;

namespace desktop {

// Where the window manager really shows a top-level window of an X11 screen, asked of the X
// server in device pixels: the frame it put around the window (the window itself when it put
// none) and the window's own top-left corner. Some window managers tell the toolkit positions
// relative to their frame, so the toolkit's own idea can be off. False when not on X11 or the
// window has no native window yet.
bool WindowOnScreen(QWindow* window, QRect& frame, QPoint& origin);

// True on a native Wayland session, where the compositor alone places windows.
bool OnWayland();

// A handle by which another program ties its window to this one (Wayland's xdg-foreign), valid
// while this program runs; empty when the compositor offers no such thing or not on Wayland.
QByteArray ExportWindow(QWindow* window);

// Ties the shown top-level window to the window that another program exported under handle, so
// the compositor keeps it with that window, as a dialog of it; replaces an earlier tie. False
// when the compositor offers no such thing, the handle is unknown, or not on Wayland. A window
// that is hidden and shown again must be tied again.
bool TieToExported(QWindow* window, const QByteArray& handle);

} // namespace desktop
