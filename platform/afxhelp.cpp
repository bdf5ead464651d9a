// The platform's help viewer call: talks to zintok-help over its socket, starting it when needed.
#include "platform/afxhelp.h"

#include <filesystem>
#include <string>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include "platform/afxres.h"
#include "platform/help_channel.h"

namespace {

constexpr int kDefaultTimeoutMs = 5000;
constexpr int kRetryPauseMs = 20;
const char* const kViewerName = "zintok-help";

struct HelpSettings {
    CString viewerPath;
    CString socketPath;
    int timeoutMs = kDefaultTimeoutMs;
};

HelpSettings& Settings() {
    static HelpSettings settings;
    return settings;
}

// The process's one connection to the viewer. While it is open the viewer counts this process as
// one of its holders; the system closes it when the process ends, which releases the viewer too.
QLocalSocket*& Link() {
    static QLocalSocket* socket = nullptr;
    return socket;
}

void DropLink() {
    QLocalSocket*& socket = Link();
    if (socket != nullptr) {
        socket->abort();
        delete socket;
        socket = nullptr;
    }
}

// The socket must not outlive the application object that its notifiers belong to.
void AdoptLink(QLocalSocket* socket) {
    static bool cleanupRegistered = false;
    if (!cleanupRegistered && QCoreApplication::instance() != nullptr) {
        qAddPostRoutine(DropLink);
        cleanupRegistered = true;
    }
    Link() = socket;
}

int Remaining(const QDeadlineTimer& deadline) {
    const qint64 ms = deadline.remainingTime();
    return ms < 0 ? 0 : static_cast<int>(ms);
}

QString ViewerPath() {
    if (!Settings().viewerPath.empty()) {
        return QFile::decodeName(Settings().viewerPath.c_str());
    }
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    return QFile::decodeName((exe.parent_path() / kViewerName).c_str());
}

// The viewer's socket, in a folder that only this user can enter.
QString SocketPath() {
    std::string path = Settings().socketPath;
    std::string error;
    if (path.empty() && !help_channel::DefaultSocketPath(path, error)) {
        qWarning("Help: %s", error.c_str());
        return {};
    }
    const QFileInfo socket(QFile::decodeName(path.c_str()));
    if (!socket.isAbsolute() ||
        !help_channel::IsPrivateDirectory(QFile::encodeName(socket.absolutePath()).toStdString(),
                                          error)) {
        qWarning("Help: unsafe socket place %s: %s", path.c_str(), error.c_str());
        return {};
    }
    return socket.absoluteFilePath();
}

// The help file as it lies on disk: the exact name if present, else one that differs only in case.
QString FindHelpFile(const CString& helpFilePath) {
    const QFileInfo wanted(QFile::decodeName(helpFilePath.c_str()));
    const QString name = wanted.fileName();
    if (name.isEmpty()) {
        return {};
    }
    if (wanted.isFile()) {
        return wanted.absoluteFilePath();
    }
    const QFileInfoList entries =
        wanted.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0 && entry.isFile()) {
            return entry.absoluteFilePath();
        }
    }
    return {};
}

enum class Reply { Ok, Refused, NoAnswer };

// Sends one request line and waits for its one-line answer.
Reply Ask(QLocalSocket& socket, const QByteArray& request, const QDeadlineTimer& deadline) {
    socket.readAll(); // an answer that came too late for an earlier request
    if (socket.write(request) != request.size()) {
        return Reply::NoAnswer;
    }
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(Remaining(deadline))) {
            return Reply::NoAnswer;
        }
    }
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() >= static_cast<qint64>(help_channel::kMaxLineBytes) ||
            deadline.hasExpired() || !socket.waitForReadyRead(Remaining(deadline))) {
            return Reply::NoAnswer;
        }
    }
    const QByteArray answer = socket.readLine(help_channel::kMaxLineBytes).trimmed();
    return answer == "OK" ? Reply::Ok : Reply::Refused;
}

// Connects to a viewer that runs as this user.
QLocalSocket* TryConnect(const QString& socketPath, const QDeadlineTimer& deadline) {
    auto* socket = new QLocalSocket;
    socket->connectToServer(socketPath);
    if (socket->waitForConnected(Remaining(deadline)) &&
        help_channel::PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
        return socket;
    }
    delete socket;
    return nullptr;
}

// Connects to the running viewer, or starts one and waits until it listens.
QLocalSocket* ConnectOrStart(const QString& socketPath, const QDeadlineTimer& deadline) {
    if (QLocalSocket* socket = TryConnect(socketPath, deadline)) {
        return socket;
    }
    const QString viewer = ViewerPath();
    if (viewer.isEmpty() ||
        !QProcess::startDetached(viewer, QStringList{QStringLiteral("--socket"), socketPath})) {
        return nullptr;
    }
    while (!deadline.hasExpired()) {
        if (QLocalSocket* socket = TryConnect(socketPath, deadline)) {
            return socket;
        }
        QThread::msleep(kRetryPauseMs);
    }
    return nullptr;
}

BOOL ShowContents(const CString& helpFilePath) {
    const QString file = FindHelpFile(helpFilePath);
    const QString socketPath = SocketPath();
    if (file.isEmpty() || socketPath.isEmpty()) {
        return FALSE;
    }
    const QByteArray request = "SHOW " + QFile::encodeName(file) + '\n';
    if (request.size() > static_cast<qsizetype>(help_channel::kMaxLineBytes) ||
        request.count('\n') != 1) {
        return FALSE;
    }
    const QDeadlineTimer deadline(Settings().timeoutMs);
    // A second round covers a viewer that ended after our last request, or that was just quitting.
    for (int round = 0; round < 2 && !deadline.hasExpired(); ++round) {
        if (Link() == nullptr || Link()->state() != QLocalSocket::ConnectedState) {
            DropLink();
            QLocalSocket* socket = ConnectOrStart(socketPath, deadline);
            if (socket == nullptr) {
                return FALSE;
            }
            AdoptLink(socket);
        }
        switch (Ask(*Link(), request, deadline)) {
        case Reply::Ok:
            return TRUE;
        case Reply::Refused:
            return FALSE;
        case Reply::NoAnswer:
            if (Link()->state() == QLocalSocket::ConnectedState) {
                DropLink(); // connected but silent: a viewer that hangs
                return FALSE;
            }
            DropLink();
            break;
        }
    }
    return FALSE;
}

BOOL Release() {
    QLocalSocket* socket = Link();
    if (socket == nullptr) {
        return TRUE;
    }
    if (socket->state() != QLocalSocket::ConnectedState) {
        DropLink();
        return TRUE;
    }
    const Reply reply = Ask(*socket, "RELEASE\n", QDeadlineTimer(Settings().timeoutMs));
    // A viewer that went away holds nothing any more; closing the link releases it in any case.
    const bool released = reply == Reply::Ok || (reply == Reply::NoAnswer &&
                                                 socket->state() != QLocalSocket::ConnectedState);
    DropLink();
    return released ? TRUE : FALSE;
}

} // namespace

BOOL AfxCallHelpViewer(const CString& helpFilePath, UINT command, DWORD /*data*/) {
    switch (command) {
    case HELP_CONTENTS:
        return ShowContents(helpFilePath);
    case HELP_QUIT:
        return Release();
    default:
        return FALSE;
    }
}

void AfxSetHelpViewerForTesting(const CString& viewerPath, const CString& socketPath,
                                int timeoutMs) {
    Settings().viewerPath = viewerPath;
    Settings().socketPath = socketPath;
    Settings().timeoutMs = timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
}
