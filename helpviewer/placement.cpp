// Where the help window opens: beside the asking window, clear of where the player works.
#include "helpviewer/placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>

namespace {

qint64 Area(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<qint64>(r.width()) * r.height();
}

qint64 Overlap(const QRect& a, const QRect& b) {
    return Area(a.intersected(b));
}

bool Fits(const QSize& size, const QSize& smallest) {
    return size.width() >= smallest.width() && size.height() >= smallest.height();
}

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// The four strips of area beside r: right, left, below, above, each as wide or tall as area.
void Strips(const QRect& area, const QRect& r, QRect out[4]) {
    out[0] = QRect(QPoint(r.right() + 1, area.top()), area.bottomRight());
    out[1] = QRect(area.topLeft(), QPoint(r.left() - 1, area.bottom()));
    out[2] = QRect(QPoint(area.left(), r.bottom() + 1), area.bottomRight());
    out[3] = QRect(area.topLeft(), QPoint(area.right(), r.top() - 1));
}

// The corner of room, of size, that covers least of first, then of second.
QRect BestCorner(const QRect& room, const QSize& size, const QRect& first, const QRect& second) {
    const QPoint corners[] = {
        room.topLeft(),
        QPoint(room.right() - size.width() + 1, room.top()),
        QPoint(room.left(), room.bottom() - size.height() + 1),
        QPoint(room.right() - size.width() + 1, room.bottom() - size.height() + 1),
    };
    QRect best;
    qint64 bestFirst = std::numeric_limits<qint64>::max();
    qint64 bestSecond = bestFirst;
    for (const QPoint& corner : corners) {
        const QRect r(corner, size);
        const qint64 a = Overlap(r, first);
        const qint64 b = Overlap(r, second);
        if (a < bestFirst || (a == bestFirst && b < bestSecond)) {
            best = r;
            bestFirst = a;
            bestSecond = b;
        }
    }
    return best;
}

} // namespace

QRect PlaceBeside(const QRect& screen, const QRect& owner, const QRect& keep, const QSize& wanted,
                  const QSize& smallest, const QSize& smallestOver) {

    // Beside the owner: the side where the largest window fits, in the order right, left,
    // below, above on a tie; next to the owner, lined up with its top or left edge.
    QRect sides[4];
    Strips(screen, owner, sides);
    QRect best;
    for (int i = 0; i < 4; ++i) {
        const QRect& room = sides[i];
        const QSize size = wanted.boundedTo(room.size());
        if (room.isEmpty() || !Fits(size, smallest) || Area(QRect(QPoint(), size)) <= Area(best)) {
            continue;
        }
        QPoint at;
        const int top = Clamp(owner.top(), room.top(), room.bottom() - size.height() + 1);
        const int left = Clamp(owner.left(), room.left(), room.right() - size.width() + 1);
        switch (i) {
        case 0:
            at = QPoint(room.left(), top);
            break;
        case 1:
            at = QPoint(room.right() - size.width() + 1, top);
            break;
        case 2:
            at = QPoint(left, room.top());
            break;
        default:
            at = QPoint(left, room.bottom() - size.height() + 1);
            break;
        }
        best = QRect(at, size);
    }
    if (!best.isEmpty()) {
        return best;
    }

    // No side has room: over the owner, but beside the part the player works in, covering as
    // little of the rest of the owner as can be.
    const QRect spare = keep.isEmpty() ? owner : keep;
    QRect around[4];
    Strips(screen, spare, around);
    qint64 bestCover = std::numeric_limits<qint64>::max();
    for (const QRect& room : around) {
        const QSize size = wanted.boundedTo(room.size());
        if (room.isEmpty() || !Fits(size, smallestOver)) {
            continue;
        }
        const QRect r = BestCorner(room, size, owner, owner);
        const qint64 cover = Overlap(r, owner);
        if (cover < bestCover || (cover == bestCover && Area(r) > Area(best))) {
            best = r;
            bestCover = cover;
        }
    }
    if (!best.isEmpty()) {
        return best;
    }
    // A screen too small even for that: a small window where it hides least of what matters.
    return BestCorner(screen, smallestOver.boundedTo(screen.size()), spare, owner);
}

bool OwnerOnScreen(const OwnerPlace& owner, QRect& frame, QRect& keep, QRect& available) {
    // A screen's device pixels start where its logical ones do and are its scale times finer.
    QScreen* best = nullptr;
    qint64 bestShown = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect device(screen->geometry().topLeft(),
                           QSize(qRound(screen->geometry().width() * ratio),
                                 qRound(screen->geometry().height() * ratio)));
        const qint64 shown = Overlap(device, owner.frame);
        if (shown > bestShown) {
            best = screen;
            bestShown = shown;
        }
    }
    if (best == nullptr) {
        return false;
    }
    const QPoint origin = best->geometry().topLeft();
    const qreal ratio = best->devicePixelRatio();
    const auto logical = [&](const QRect& r) {
        if (r.isEmpty()) {
            return QRect();
        }
        const auto at = [&](int v, int o) {
            return o + static_cast<int>(std::floor((v - o) / ratio));
        };
        const auto end = [&](int v, int o) {
            return o + static_cast<int>(std::ceil((v - o) / ratio));
        };
        return QRect(QPoint(at(r.left(), origin.x()), at(r.top(), origin.y())),
                     QPoint(end(r.x() + r.width(), origin.x()) - 1,
                            end(r.y() + r.height(), origin.y()) - 1));
    };
    frame = logical(owner.frame).intersected(best->geometry());
    keep = logical(owner.keep).intersected(frame);
    available = best->availableGeometry();
    return !frame.isEmpty();
}
