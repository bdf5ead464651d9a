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
// Polls the condition until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Ends the viewer listening on the socket, if any, and waits until it is gone.
void StopViewer(const QString& socketPath);
QString WriteTextFile(const QString& path, const QByteArray& content);
