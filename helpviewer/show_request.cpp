// The argument of SHOW and OPEN: where the asking window lies, then the help file's path.
#include "helpviewer/show_request.h"

#include <QList>

#include "platform/help_place.h"

namespace {

// Six digits keep any accepted value, at most 999999 either way, well within int, so toInt cannot
// overflow here.
constexpr int kMaxDigits = 6;

// An integer of at most kMaxDigits digits, with an optional minus sign and nothing else.
bool ParseNumber(const QByteArray& text, int& value) {
    // The minus sign is not counted: "-" alone leaves 0 digits and fails, while "--5" counts 2 and
    // fails on its second '-' in the loop below.
    const qsizetype digits = text.startsWith('-') ? text.size() - 1 : text.size();
    if (digits < 1 || digits > kMaxDigits) {
        return false;
    }
    // Starts after the sign when there is one, so each remaining character must be a digit.
    for (qsizetype i = text.size() - digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

bool ParseRect(const QByteArray& text, QRect& rect) {
    const QList<QByteArray> parts = text.split(',');
    int v[4];
    if (parts.size() != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!ParseNumber(parts[i], v[i])) {
            return false;
        }
    }
    // Left and top may be negative, but a width or height of zero or less rejects the whole
    // rectangle.
    if (v[2] <= 0 || v[3] <= 0) {
        return false;
    }
    rect = QRect(v[0], v[1], v[2], v[3]);
    return true;
}

} // namespace

bool ParseShowArgument(const QByteArray& argument, ShowRequest& request, QString& error) {
    request = {};
    std::optional<QRect> frame;
    std::optional<QRect> keep;
    std::optional<QByteArray> parent;
    QByteArray rest = argument;
    // Each field ends at the first space, e.g. "frame=0,0,800,600 /a" leaves name "frame", value
    // "0,0,800,600" and rest "/a".
    while (!rest.startsWith('/')) {
        const qsizetype space = rest.indexOf(' ');
        const qsizetype equals = rest.indexOf('=');
        // An '=' at index 0 means an empty name, and an '=' past the space belongs to later text;
        // either way, what remains is taken as the path.
        if (space < 0 || equals <= 0 || equals > space) {
            break; // not a field: the path
        }
        const QByteArray name = rest.left(equals);
        const QByteArray value = rest.mid(equals + 1, space - equals - 1);
        rest = rest.mid(space + 1);
        const QString malformed = QStringLiteral("malformed %1").arg(QString::fromLatin1(name));
        if (name == "parent") {
            if (parent || !IsHelpParentHandle(value.toStdString())) {
                error = malformed;
                return false;
            }
            parent = value;
            continue;
        }
        std::optional<QRect>* field = name == "frame" ? &frame : name == "keep" ? &keep : nullptr;
        if (field == nullptr) {
            error = QStringLiteral("unknown field");
            return false;
        }
        QRect rect;
        // A second frame or keep is rejected here, like a second parent above.
        if (field->has_value() || !ParseRect(value, rect)) {
            error = malformed;
            return false;
        }
        *field = rect;
    }
    if (rest.isEmpty()) {
        error = QStringLiteral("missing path");
        return false;
    }
    // When both keep and parent lack a frame, the error names keep.
    if ((keep || parent) && !frame) {
        error = QStringLiteral("malformed %1").arg(keep ? QStringLiteral("keep") : QStringLiteral("parent"));
        return false;
    }
    request.path = rest;
    if (frame) {
        // A missing keep becomes an empty QRect, which placement treats as none.
        request.owner = OwnerPlace{*frame, keep.value_or(QRect()), parent.value_or(QByteArray())};
    }
    return true;
}
