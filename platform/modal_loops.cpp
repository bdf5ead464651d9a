// Every modal loop the program runs and the waits that keep the windows alive; the fatal-error
// exit that ends them all.
#include "platform/modal_loops_p.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "platform/afxwin.h"

namespace {
struct ModalLoop {
    QPointer<QDialog> loop;
    CWnd* window;
};
QList<ModalLoop> g_modalLoops;
bool g_fatalPending = false;
} // namespace

int AfxModalLoopDepth() {
    return static_cast<int>(g_modalLoops.size());
}

void AfxPushModalLoop(QDialog* loop, CWnd* window) {
    g_modalLoops.append({loop, window});
}

void AfxPopModalLoop(QDialog* loop) {
    for (qsizetype i = g_modalLoops.size() - 1; i >= 0; --i) {
        if (g_modalLoops[i].loop == loop) {
            g_modalLoops.removeAt(i);
            break;
        }
    }
}

CWnd* AfxTopModalWindow() {
    for (qsizetype i = g_modalLoops.size() - 1; i >= 0; --i) {
        if (g_modalLoops[i].window != nullptr && !g_modalLoops[i].loop.isNull())
            return g_modalLoops[i].window;
    }
    return nullptr;
}

void AfxBeginFatalUnwind() {
    g_fatalPending = true;
    for (ModalLoop& m : g_modalLoops) {
        if (!m.loop.isNull())
            m.loop->done(IDCANCEL);
    }
}

bool AfxFatalPending() {
    return g_fatalPending;
}

void AfxRethrowIfFatal() {
    if (!g_fatalPending)
        return;
    // The outermost modal run hands the exit on to the start-up routine and resets the state,
    // so a later run in the same process (tests) starts clean.
    if (g_modalLoops.isEmpty())
        g_fatalPending = false;
    throw CReturnToStartup();
}

// ---- Waits that keep the windows alive ------------------------------------------------------

namespace {
int g_depth = 0;
void (*g_overHandler)() = nullptr;
} // namespace

bool AfxToolkitRunsHere() {
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

void AfxPauseAlive(int milliseconds) {
    if (!AfxToolkitRunsHere()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    QEventLoop loop;
    AfxRunAlive(loop, milliseconds);
}

void AfxRunAlive(QEventLoop& loop, int milliseconds) {
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

AfxLiveWait::AfxLiveWait() {
    ++g_depth;
}

AfxLiveWait::~AfxLiveWait() {
    if (--g_depth == 0 && g_overHandler != nullptr)
        g_overHandler();
}

void AfxLiveWait::Pause(int milliseconds) {
    AfxPauseAlive(milliseconds);
}

int AfxLiveWaitDepth() {
    return g_depth;
}

void AfxSetLiveWaitOverHandler(void (*handler)()) {
    g_overHandler = handler;
}
