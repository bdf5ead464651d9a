// The help text view: renders help files and loads nothing else, no pictures, no other files.
#pragma once

#include <QTextBrowser>

class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
    // Puts the caret at the named place of the page, or at its top for no name, so that reading
    // goes on from where a link led.
    void MoveCaretTo(const QString& anchor);
};
