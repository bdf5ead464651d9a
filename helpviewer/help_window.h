// The help viewer's window: the help text with Contents and Back buttons and a find bar.
#pragma once

#include <functional>
#include <optional>

#include <QUrl>
#include <QWidget>

#include "helpviewer/help_display.h"

class FindBar;
class WindowPlace;
class HelpBrowser;
class QLabel;
class QPushButton;

class HelpWindow : public QWidget, public HelpDisplay {
public:
    HelpWindow();

    using HelpDisplay::ShowContents;
    bool ShowContents(const QString& path, const std::optional<OwnerPlace>& owner,
                      QString& error) override;
    QString CurrentFile() const override { return m_file; }
    bool IsShown() const override { return isVisible(); }

    // A link in the text: pages and places of help files are shown, anything else is not opened.
    void FollowLink(const QUrl& link);
    // Runs when the user closes the window.
    void SetClosedHandler(std::function<void()> handler) { m_closed = std::move(handler); }

    HelpBrowser& Browser() { return *m_browser; }
    FindBar& Finder() { return *m_find; }
    QString Notice() const;
    // True once the player has moved or resized the window: it then stays where they put it.
    bool PlacedByPlayer();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GoToContents();
    void Escape();

    HelpBrowser* m_browser;
    QPushButton* m_contents;
    QPushButton* m_back;
    FindBar* m_find;
    QLabel* m_notice;
    QString m_file;
    QUrl m_page; // the page shown, without the place in it
    std::function<void()> m_closed;
    WindowPlace* m_place;
};
