// The help text view: renders help files and loads nothing else, no pictures, no other files.
#pragma once

#include <QTextBrowser>

class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};
