// The help viewer's window: the help text with Contents and Back buttons.
#pragma once

#include <functional>

#include <QUrl>
#include <QWidget>

#include "helpviewer/help_display.h"

class HelpBrowser;
class QLabel;
class QPushButton;

class HelpWindow : public QWidget, public HelpDisplay {
public:
    HelpWindow();

    bool ShowContents(const QString& path, QString& error) override;
    QString CurrentFile() const override { return m_file; }
    bool IsShown() const override { return isVisible(); }

    // A link in the text: pages and places of help files are shown, anything else is not opened.
    void FollowLink(const QUrl& link);
    // Runs when the user closes the window.
    void SetClosedHandler(std::function<void()> handler) { m_closed = std::move(handler); }

    HelpBrowser& Browser() { return *m_browser; }
    QString Notice() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void GoToContents();

    HelpBrowser* m_browser;
    QPushButton* m_contents;
    QPushButton* m_back;
    QLabel* m_notice;
    QString m_file;
    std::function<void()> m_closed;
};
