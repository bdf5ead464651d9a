// Shared by the help tests: raw requests to a viewer, its status, and waiting on conditions.
#include "help_test_support.h"

#include <csignal>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Each blocking wait below (connecting, writing, a reply line) gets this long on its own, so a
// whole request can take a few times it before giving up.
constexpr int kReplyMs = 3000;
}

// Uses the socket's blocking waits, so no event loop has to run. The socket closes when the
// function returns, and any step that times out gives no result.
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
    // Data can arrive in pieces, so it waits for a whole line; trimmed() drops the newline and any
    // surrounding blanks.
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
    // The file comes last and may hold spaces, so it is cut off first, and only the part before it
    // is split into fields. For example, "OK pid=42 holders=1 shown=1 file=/tmp/a b.hlp" gives pid
    // 42, holders 1, shown true and the file "/tmp/a b.hlp". A field that is absent keeps its
    // default, such as holders -1.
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

// Sleeps the thread between checks, so no events of this thread are handled meanwhile. A condition
// that already holds returns true even with a timeout of 0.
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

bool ProcessEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat file means the process is gone, either reaped or never there.
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')'); // behind the name, which may hold anything
    // The state letter sits two bytes after the last ')', past a space: in "1234 (viewer) Z 1" it
    // is Z.
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

void ExpectEndedWithoutReports(qint64 pid, const char* what) {
    // A process that never ends only adds a failure; its reports are still read.
    EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(pid); })) << what << " (pid " << pid << ") never ended";
    const QByteArray reports = qgetenv("ZINTOK_SANITIZER_REPORTS");
    if (reports.isEmpty()) {
        return; // not in the private session: its reports went to its standard error
    }
    // Named report.PROGRAM.PID.
    const QDir folder(QFile::decodeName(reports));
    for (const QString& name : folder.entryList({QStringLiteral("report.*.%1").arg(pid)}, QDir::Files)) {
        QFile report(folder.filePath(name));
        if (report.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << what << " (pid " << pid << ") reported:\n" << report.readAll().toStdString();
        }
    }
}

void StopViewer(const QString& socketPath) {
    if (const auto status = QueryViewer(socketPath)) {
        ::kill(static_cast<pid_t>(status->pid), SIGTERM);
        ExpectEndedWithoutReports(status->pid, "the help viewer");
    }
}

QString WriteTextFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // Opening for writing truncates an existing file. The path comes back only if every byte was
    // written, otherwise an empty string.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return {};
    }
    return path;
}
