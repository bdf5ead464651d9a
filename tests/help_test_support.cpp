// Shared by the help tests: raw requests to a viewer, its status, and waiting on conditions.
#include "help_test_support.h"

#include <csignal>

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

namespace {
constexpr int kReplyMs = 3000;
}

std::optional<QByteArray> AskViewer(const QString& socketPath, const QByteArray& request) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kReplyMs)) {
        return std::nullopt;
    }
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kReplyMs)) {
            return std::nullopt;
        }
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kReplyMs)) {
            return std::nullopt;
        }
    }
    return socket.readLine().trimmed();
}

std::optional<ViewerStatus> QueryViewer(const QString& socketPath) {
    const std::optional<QByteArray> reply = AskViewer(socketPath, "STATUS\n");
    if (!reply || !reply->startsWith("OK ")) {
        return std::nullopt;
    }
    ViewerStatus status;
    const qsizetype fileAt = reply->indexOf(" file=");
    status.file = QFile::decodeName(reply->mid(fileAt + 6));
    for (const QByteArray& field : reply->left(fileAt).split(' ')) {
        if (field.startsWith("pid=")) {
            status.pid = field.mid(4).toLongLong();
        } else if (field.startsWith("holders=")) {
            status.holders = field.mid(8).toInt();
        } else if (field.startsWith("shown=")) {
            status.shown = field.mid(6) == "1";
        }
    }
    return status;
}

bool ViewerGone(const QString& socketPath) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    return !socket.waitForConnected(kReplyMs);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

void StopViewer(const QString& socketPath) {
    if (const auto status = QueryViewer(socketPath)) {
        ::kill(static_cast<pid_t>(status->pid), SIGKILL);
        WaitUntil([&] { return ViewerGone(socketPath); });
    }
}

QString WriteTextFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return {};
    }
    return path;
}
