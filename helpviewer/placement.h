// Where the help window opens: beside the asking window, clear of where the player works.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>

// The asking program's window, in the screen's device pixels, as its request told it.
struct OwnerPlace {
    QRect frame; // the window with its frame
    QRect keep;  // the part the player works in; empty when the request named none
    QByteArray parent = {}; // on Wayland, the handle to tie the help window to; empty for none
};

// The help window's frame in logical pixels, as large as wanted where there is room: on the
// side of owner with the most room within screen, if at least smallest fits there; else over
// owner but clear of keep (the owner itself when keep is empty), at least smallestOver; else
// smallestOver (cut to the screen) in the screen corner that covers least of keep, then of owner.
QRect PlaceBeside(const QRect& screen, const QRect& owner, const QRect& keep, const QSize& wanted,
                  const QSize& smallest, const QSize& smallestOver);

// The owner's place in this program's logical pixels, on the screen that shows most of its frame:
// the frame and keep cut to that screen, and the screen's available area. False when no screen
// shows any of the frame.
bool OwnerOnScreen(const OwnerPlace& owner, QRect& frame, QRect& keep, QRect& available);
