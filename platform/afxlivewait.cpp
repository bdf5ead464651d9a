// Waiting without freezing: the program's windows paint and their timers tick while the caller
// waits; input waits until it is over.
#include "platform/afxlivewait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {
int g_depth = 0;
void (*g_overHandler)() = nullptr;

bool ToolkitRunsHere() {
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}
} // namespace

AfxLiveWait::AfxLiveWait() {
    ++g_depth;
}

AfxLiveWait::~AfxLiveWait() {
    if (--g_depth == 0 && g_overHandler != nullptr)
        g_overHandler();
}

void AfxLiveWait::Pause(int milliseconds) {
    if (!ToolkitRunsHere()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

int AfxLiveWaitDepth() {
    return g_depth;
}

void AfxSetLiveWaitOverHandler(void (*handler)()) {
    g_overHandler = handler;
}
