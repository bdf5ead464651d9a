// Where the help window stands: beside the asking window and whole on the screen, or tied to it.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

#include "helpviewer/placement.h"

class QWidget;

class WindowPlace : public QObject {
public:
    // wanted and readable: the window's inside without its frame, as large as it opens where
    // there is room, and never smaller than a readable page.
    WindowPlace(QWidget& window, const QSize& wanted, const QSize& readable);

    // A request from the window described, before the help window is shown: on an X11 screen,
    // beside that window unless the player has placed the help window; on Wayland, where the
    // compositor places windows, a size for the screen and a tie to that window.
    void Ask(const OwnerPlace& owner);
    // The help window has just been shown (again).
    void Shown();
    // True once the player has moved or resized the window: it then stays where they put it.
    bool PlacedByPlayer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Owner {
        QRect frame;
        QRect keep;
        QRect available;
    };

    void Place();
    // Once the window manager has framed and moved the window: placed again when the frame it
    // reports differs from the one planned with, and moved back onto the screen where it shows
    // any part of it off the available area.
    void Settle();
    struct ShownPlace {
        QRect frame;
        QMargins margins;
        bool onX11; // the X server told it
    };
    // The frame as shown and its margins, in logical pixels: as the X server has them, else as
    // the toolkit does.
    ShownPlace WhereShown() const;
    bool WindowManagerAtWork() const;
    void Watch();

    QWidget& m_window;
    QSize m_wanted;
    QSize m_readable;
    std::optional<Owner> m_owner;
    QByteArray m_parent;
    QMargins m_frame;         // the frame the window manager reports, once it has framed it
    bool m_framed = false;
    bool m_asked = false;     // placed or sized at a request, so the player may have changed it
    QPoint m_requested;       // the position and size last asked of the toolkit
    QSize m_requestedSize;
    bool m_settling = false;
    QElapsedTimer m_windowManager; // since the last request the window manager answers
    int m_corrections = 0;
    bool m_settled = false;   // m_settledFrame holds where the window manager showed it then
    QRect m_settledFrame;
    bool m_placedByPlayer = false;
};
