// The help viewer's socket: answers request lines and counts the programs that hold the viewer.
#pragma once

#include <functional>
#include <map>

#include <QByteArray>
#include <QLocalServer>
#include <QString>

#include "helpviewer/help_display.h"

class QLocalSocket;

// Requests, one line each, every one answered by one line "OK ..." or "ERR <reason>":
//   SHOW <absolute path>   show the help file's contents; the connection now holds the viewer
//                          (optional fields before the path tell where the asker's window is,
//                          see show_request.h)
//   OPEN <absolute path>   the same, and the window holds the viewer until the user closes it
//   RELEASE                the connection no longer holds the viewer
//   STATUS                 "OK pid=<pid> holders=<n> shown=<0|1> file=<path>"
// A connection that closes counts as released. When the last holder lets go, the unheld handler
// runs (the viewer then quits).
class HelpServer {
public:
    explicit HelpServer(HelpDisplay& display);
    ~HelpServer();
    HelpServer(const HelpServer&) = delete;
    HelpServer& operator=(const HelpServer&) = delete;

    // Listens on socketPath; only this user can connect.
    bool Listen(const QString& socketPath, QString& error);
    // Stops taking connections and removes the socket.
    void Close();

    int Holders() const;
    void HoldForWindow();
    // The user closed the window: it holds the viewer no longer.
    void ReleaseWindow();
    void SetUnheldHandler(std::function<void()> handler) { m_unheld = std::move(handler); }

private:
    struct Client {
        QByteArray pending;    // bytes of an unfinished line
        bool holds = false;    // has shown help and not released it
        bool skipping = false; // inside an oversized line that was already refused
    };

    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void OnDisconnected(QLocalSocket* socket);
    QByteArray Answer(Client& client, const QByteArray& line);
    QByteArray Refuse(const QString& reason, const QByteArray& line) const;
    void AfterRelease(int holdersBefore);

    HelpDisplay& m_display;
    QLocalServer m_server;
    std::map<QLocalSocket*, Client> m_clients;
    bool m_windowHolds = false;
    std::function<void()> m_unheld;
};
