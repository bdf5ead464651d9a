// The help viewer's socket: answers request lines and counts the programs that hold the viewer.
#pragma once

#include <functional>
#include <map>

#include <QByteArray>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QString>

#include "helpviewer/help_display.h"

class QLocalSocket;
class QTimer;

// Answers the requests of helpchannel/request.h and counts the programs that hold the viewer. When
// the last holder lets go, the unheld handler runs (the viewer then quits). A connection that
// holds nothing and says nothing for a few seconds is closed, and makes room at once for a
// newcomer when every place is taken; one that does not read its answers is cut off once they
// pile up. Neither can keep a program from help.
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
        QTimer* idle = nullptr; // runs while the client holds nothing; owned by its socket
        qint64 heardAt = 0;    // when it last sent something, on the server's clock
    };

    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void OnDisconnected(QLocalSocket* socket);
    // Closes the connection at once; what it held is released.
    void Drop(QLocalSocket* socket, const QString& why);
    // Lets go of the silent client heard from longest ago; false when every client holds.
    bool DropLongestSilent();
    QByteArray Answer(Client& client, const QByteArray& line);
    QByteArray Refuse(const QString& reason, const QByteArray& line) const;
    void AfterRelease(int holdersBefore);

    HelpDisplay& m_display;
    QLocalServer m_server;
    QElapsedTimer m_clock;
    std::map<QLocalSocket*, Client> m_clients;
    bool m_windowHolds = false;
    std::function<void()> m_unheld;
};
