// The help text view: renders help files and loads nothing else, no pictures, no other files.
#include "helpviewer/help_browser.h"

#include <QTextDocument>

#include "helpviewer/help_file.h"

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::HtmlResource || !name.isLocalFile()) {
        return {};
    }
    QByteArray content;
    QString error;
    if (!LoadHelpFile(name.toLocalFile(), &content, error)) {
        return {};
    }
    return content; // a QByteArray, so that the page's own charset declaration is honoured
}
