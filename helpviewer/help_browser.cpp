// The help text view: renders help files and loads nothing else, no pictures, no other files.
#include "helpviewer/help_browser.h"

#include <QTextBlock>
#include <QTextCursor>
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

void HelpBrowser::MoveCaretTo(const QString& anchor) {
    QTextCursor caret(document());
    if (!anchor.isEmpty()) {
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().anchorNames().contains(anchor)) {
                    caret.setPosition(it.fragment().position());
                    setTextCursor(caret);
                    return;
                }
            }
        }
        return; // no such place: the caret stays
    }
    setTextCursor(caret);
}
