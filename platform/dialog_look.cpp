// The look of the program's windows: the dialog colours, the font and the toolkit's style.
#include "platform/dialog_look_p.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

namespace {
// Light grey background and black text until SetDialogBkColor passes other colours in through
// AfxSetDialogColors.
COLORREF g_dialogBk = RGB(192, 192, 192);
COLORREF g_dialogText = RGB(0, 0, 0);

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
} // namespace

void AfxSetDialogColors(COLORREF background, COLORREF text) {
    g_dialogBk = background;
    g_dialogText = text;
}

void AfxStyleTopLevel(QWidget* window) {
    QPalette palette = window->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
        // The background is set in all three colour groups, so a disabled dialog keeps the same
        // grey.
        palette.setColor(QPalette::Active, role, ToQColor(g_dialogBk));
        palette.setColor(QPalette::Inactive, role, ToQColor(g_dialogBk));
        palette.setColor(QPalette::Disabled, role, ToQColor(g_dialogBk));
    }
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        // Text colours are set only for active and inactive windows, so disabled text keeps the
        // style's own greyed colour.
        palette.setColor(QPalette::Active, role, ToQColor(g_dialogText));
        palette.setColor(QPalette::Inactive, role, ToQColor(g_dialogText));
    }
    window->setPalette(palette);
    // Without this the window would not paint its palette background.
    window->setAutoFillBackground(true);
}

void AfxSetUpLook() {
    // The named style is applied only if the toolkit provides it; otherwise the default style
    // stays.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size keeps the text the same size on screens of any density.
    font.setPixelSize(12);
    font.setBold(true);
    QApplication::setFont(font);
}
