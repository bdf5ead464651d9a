// Shared by the help tests: raw requests to a viewer, its status, and waiting on conditions.
#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

struct ViewerStatus {
    qint64 pid = 0;
    int holders = -1;
    bool shown = false;
    QString file;
};

// Sends raw bytes to the viewer on a fresh connection and returns its first reply line.
std::optional<QByteArray> AskViewer(const QString& socketPath, const QByteArray& request);
std::optional<ViewerStatus> QueryViewer(const QString& socketPath);
// True when nothing accepts connections on the socket (any more).
bool ViewerGone(const QString& socketPath);
// Polls the condition until it holds; gives up only when the test is stuck (a minute).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 60000);
// Whether the process has ended: gone, or a zombie that nobody reaped.
bool ProcessEnded(qint64 pid);
// Waits until the process has ended, then fails the test with any sanitizer report it wrote (the
// private session sends every program's reports to files, read here by process id).
void ExpectEndedWithoutReports(qint64 pid, const char* what);
// Ends the viewer listening on the socket, if any: SIGTERM, as a session's end sends it, then
// waits until the process has ended and reads its reports.
void StopViewer(const QString& socketPath);
QString WriteTextFile(const QString& path, const QByteArray& content);
