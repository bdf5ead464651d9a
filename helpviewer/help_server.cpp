// The help viewer's socket: answers request lines and counts the programs that hold the viewer.
#include "helpviewer/help_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include "helpchannel/request.h"
#include "helpchannel/socket_place.h"
#include "helpviewer/help_log.h"

namespace {

constexpr std::size_t kMaxClients = 32;
constexpr int kMaxReasonChars = 200;
// Every program sends its request as soon as it has connected.
constexpr int kSilentMs = 3000;
// Answers a client has not read yet, beyond what the system holds for it: a few hundred answers.
constexpr qint64 kMaxUnreadBytes = 64 * 1024;

QRect ToQRect(const help_channel::Rect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

// Where the asking window lies, in the viewer's terms; nothing when the request did not say.
std::optional<OwnerPlace> ToOwnerPlace(const help_channel::ShowArgument& show) {
    if (!show.hasOwner) {
        return std::nullopt;
    }
    const help_channel::OwnerPlace& o = show.owner;
    return OwnerPlace{ToQRect(o.frame), o.keep.width > 0 ? ToQRect(o.keep) : QRect(),
                      QByteArray::fromStdString(o.parent)};
}

// A request as it may be printed: its start, with control bytes shown as escapes.
QString Printable(const QByteArray& line) {
    constexpr int kShown = 80;
    QString text;
    for (int i = 0; i < line.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c >= 0x7F) {
            text += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
        } else {
            text += QLatin1Char(static_cast<char>(c));
        }
    }
    if (line.size() > kShown) {
        text += QStringLiteral("... (%1 bytes)").arg(line.size());
    }
    return text;
}

bool HasControlBytes(const QByteArray& line) {
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

} // namespace

// Every heardAt value is read from m_clock, so it counts milliseconds since this server was made,
// and only comparisons between clients matter.
HelpServer::HelpServer(HelpDisplay& display) : m_display(display) {
    m_clock.start();
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server,
                     [this] { OnNewConnection(); });
}

// Each client socket's links to m_server are cut, so a socket that closes while the server is
// being torn down can no longer run OnReadyRead, OnDisconnected or its idle timeout on a dying
// object.
HelpServer::~HelpServer() {
    for (auto& entry : m_clients) {
        QObject::disconnect(entry.first, nullptr, &m_server, nullptr);
    }
}

bool HelpServer::Listen(const QString& socketPath, QString& error) {
    // UserAccessOption restricts the socket file to this user; PeerIsThisUser in OnNewConnection
    // checks the same thing a second time.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socketPath)) {
        error = m_server.errorString();
        return false;
    }
    return true;
}

void HelpServer::Close() {
    m_server.close();
}

// The window counts as one holder, and each client that has shown help and not released it counts
// as one more.
int HelpServer::Holders() const {
    int holders = m_windowHolds ? 1 : 0;
    for (const auto& entry : m_clients) {
        holders += entry.second.holds ? 1 : 0;
    }
    return holders;
}

void HelpServer::HoldForWindow() {
    m_windowHolds = true;
}

void HelpServer::ReleaseWindow() {
    m_windowHolds = false;
    if (Holders() == 0 && m_unheld) {
        m_unheld();
    }
}

// The handler runs only when the count falls from above zero to zero. A client that merely asks
// STATUS of a viewer nobody holds therefore does not make it quit; the idle grace in main decides
// that case.
void HelpServer::AfterRelease(int holdersBefore) {
    if (holdersBefore > 0 && Holders() == 0 && m_unheld) {
        m_unheld();
    }
}

void HelpServer::OnNewConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // The socket's mode is the first guard, the system's word on the peer the second.
        if (!help_channel::PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
            HelpLog(QStringLiteral("refused a connection from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // When all 32 places are taken, the silent non-holding client heard from longest ago makes
        // room. If every client holds, the newcomer gets "ERR busy" instead.
        if (m_clients.size() >= kMaxClients && !DropLongestSilent()) {
            HelpLog(QStringLiteral("refused a connection: too many clients"));
            socket->write("ERR busy\n");
            socket->flush();
            socket->disconnectFromServer();
            socket->deleteLater();
            continue;
        }
        Client& client = m_clients[socket];
        client.heardAt = m_clock.elapsed();
        // The timer is a child of its socket, so the socket's deleteLater also frees it.
        client.idle = new QTimer(socket);
        client.idle->setSingleShot(true);
        client.idle->setInterval(kSilentMs);
        QObject::connect(client.idle, &QTimer::timeout, &m_server, [this, socket] {
            Drop(socket, QStringLiteral("closed a connection that said nothing"));
        });
        client.idle->start();
        QObject::connect(socket, &QLocalSocket::readyRead, &m_server,
                         [this, socket] { OnReadyRead(socket); });
        // Queued, so that a connection never vanishes while its requests are being answered.
        QObject::connect(
            socket, &QLocalSocket::disconnected, &m_server,
            [this, socket] { OnDisconnected(socket); }, Qt::QueuedConnection);
        // Bytes may have arrived before readyRead was connected; they are answered now, since they
        // would otherwise wait for the next signal.
        if (socket->bytesAvailable() > 0) {
            OnReadyRead(socket);
        }
    }
}

void HelpServer::OnReadyRead(QLocalSocket* socket) {
    const int holdersBefore = Holders();
    const auto max = static_cast<qsizetype>(help_channel::kMaxLineBytes);
    bool unread = false;
    // The loop runs until the socket is drained, or until the client falls too far behind in
    // reading its answers.
    while (socket->bytesAvailable() > 0 && !unread) {
        auto found = m_clients.find(socket);
        if (found == m_clients.end()) {
            break;
        }
        Client& client = found->second;
        client.heardAt = m_clock.elapsed();
        // At most max bytes are read per pass. Pending never keeps max bytes without a newline, so
        // it stays under twice max.
        client.pending += socket->read(max);
        QByteArray replies;
        for (;;) {
            const qsizetype end = client.pending.indexOf('\n');
            if (end < 0) {
                // No newline yet and the buffer has reached max: the line is refused once, and
                // what was gathered is thrown away. With a max of 1024, a 3000-byte line gets one
                // ERR, and the rest of it up to its newline is skipped.
                if (client.pending.size() >= max) {
                    if (!client.skipping) {
                        replies += Refuse(QStringLiteral("request too long"), client.pending);
                    }
                    client.skipping = true;
                    client.pending.clear();
                }
                break;
            }
            const QByteArray line = client.pending.left(end);
            client.pending.remove(0, end + 1);
            // The tail of a line that was already refused ends here. It is dropped without a
            // second reply, and the next line is answered normally.
            if (client.skipping) {
                client.skipping = false; // the end of a line already refused
                continue;
            }
            // A complete line can still be too long when its newline arrived in the same read that
            // filled it.
            replies += line.size() >= max ? Refuse(QStringLiteral("request too long"), line)
                                          : Answer(client, line);
        }
        // The answers to every line in this chunk are written together. Once more than 64 KiB
        // waits unsent, reading stops and the client is cut off.
        if (!replies.isEmpty()) {
            socket->write(replies);
            socket->flush();
            unread = socket->bytesToWrite() > kMaxUnreadBytes;
        }
        // A holding client may stay silent for as long as it likes. For any other client, each
        // read restarts its three-second timer.
        if (client.holds) {
            client.idle->stop();
        } else {
            client.idle->start();
        }
    }
    if (unread) {
        Drop(socket, QStringLiteral("cut off a connection that does not read its answers"));
        return; // the drop has looked after the holders
    }
    AfterRelease(holdersBefore);
}

void HelpServer::OnDisconnected(QLocalSocket* socket) {
    // The client is erased before the count is compared. Because the disconnected connection is
    // queued, this never runs in the middle of OnReadyRead for the same socket.
    const int holdersBefore = Holders();
    m_clients.erase(socket);
    socket->deleteLater();
    AfterRelease(holdersBefore);
}

void HelpServer::Drop(QLocalSocket* socket, const QString& why) {
    const auto found = m_clients.find(socket);
    if (found == m_clients.end()) {
        return;
    }
    HelpLog(why);
    found->second.idle->stop();
    // The holder count is taken before erasing, so dropping a holding client can still release the
    // viewer.
    const int holdersBefore = Holders();
    m_clients.erase(found);
    // Without this, abort's disconnected signal would reach OnDisconnected for a socket that is
    // already erased and scheduled for deletion.
    QObject::disconnect(socket, nullptr, &m_server, nullptr);
    socket->abort();
    socket->deleteLater();
    AfterRelease(holdersBefore);
}

bool HelpServer::DropLongestSilent() {
    QLocalSocket* quietest = nullptr;
    qint64 heardAt = 0;
    for (const auto& [socket, client] : m_clients) {
        // Holding clients are never chosen. On equal heardAt the first in map order stays.
        if (!client.holds && (quietest == nullptr || client.heardAt < heardAt)) {
            quietest = socket;
            heardAt = client.heardAt;
        }
    }
    if (quietest == nullptr) {
        return false;
    }
    Drop(quietest, QStringLiteral("let a client that holds nothing go to make room"));
    return true;
}

QByteArray HelpServer::Refuse(const QString& reason, const QByteArray& line) const {
    HelpLog(QStringLiteral("refused \"%1\": %2").arg(Printable(line), reason));
    // The reason is cut to 200 characters, so an error text built from a long path cannot make a
    // huge reply.
    return "ERR " + reason.left(kMaxReasonChars).toUtf8() + '\n';
}

QByteArray HelpServer::Answer(Client& client, const QByteArray& rawLine) {
    QByteArray line = rawLine;
    // One trailing carriage return is removed so that CRLF lines are accepted. Refusals still log
    // the raw line.
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    if (HasControlBytes(line)) {
        return Refuse(QStringLiteral("malformed request"), rawLine);
    }
    const qsizetype space = line.indexOf(' ');
    // The verb is everything up to the first space. RELEASE or STATUS followed by an argument is
    // therefore refused as unknown.
    const QByteArray verb = space < 0 ? line : line.left(space);
    const QByteArray argument = space < 0 ? QByteArray() : line.mid(space + 1);

    if (verb == "SHOW" || verb == "OPEN") {
        help_channel::ShowArgument show;
        std::string parseError;
        if (!help_channel::ParseShowArgument(argument.toStdString(), show, parseError)) {
            return Refuse(QString::fromStdString(parseError), rawLine);
        }
        QString error;
        if (!m_display.ShowContents(QFile::decodeName(show.path.c_str()), ToOwnerPlace(show),
                                    error)) {
            return Refuse(error, rawLine);
        }
        // SHOW and OPEN both make the client a holder. OPEN also holds for the window, so the
        // viewer stays after the asking program disconnects, as a handing-over viewer does.
        client.holds = true;
        if (verb == "OPEN") {
            m_windowHolds = true;
        }
        return "OK\n";
    }
    if (verb == "RELEASE" && space < 0) {
        client.holds = false;
        return "OK\n";
    }
    if (verb == "STATUS" && space < 0) {
        QByteArray file = QFile::encodeName(m_display.CurrentFile());
        // Control bytes in the file name, such as a newline, become '?' so the status stays one
        // line.
        for (char& ch : file) {
            if (static_cast<unsigned char>(ch) < 0x20) {
                ch = '?';
            }
        }
        QByteArray status = "OK pid=" + QByteArray::number(QCoreApplication::applicationPid()) +
                            " holders=" + QByteArray::number(Holders()) +
                            " shown=" + (m_display.IsShown() ? "1" : "0") + " file=" + file;
        // Cut to one byte under kMaxLineBytes, so the line with its '\n' is never longer than
        // kMaxLineBytes.
        status.truncate(static_cast<qsizetype>(help_channel::kMaxLineBytes) - 1);
        return status + '\n';
    }
    return Refuse(QStringLiteral("unknown request"), rawLine);
}
