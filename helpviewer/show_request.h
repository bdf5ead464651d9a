// The argument of SHOW and OPEN: where the asking window lies, then the help file's path.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "helpviewer/placement.h"

//   [frame=L,T,W,H [keep=L,T,W,H] [parent=HANDLE] ]<path>
// Device pixels: left, top, width, height; a Wayland compositor's handle of the asking window (1
// to 255 visible ASCII characters but '='); the fields in any order, each at most once, keep and
// parent only with frame. A path begins with '/', so a field is never taken for a path; whatever
// does not look like a field is the path, checked by the window as before.
struct ShowRequest {
    QByteArray path;
    std::optional<OwnerPlace> owner;
};

// False, with the reason, when a field is malformed, unknown or repeated, or the path is missing.
bool ParseShowArgument(const QByteArray& argument, ShowRequest& request, QString& error);
