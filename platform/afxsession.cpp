// Ending the program from outside: SIGTERM, SIGHUP and the desktop session's end go the way of
// the main window's close box.
#include "platform/afxsession.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>

#include "platform/afxapp.h"
#include "platform/afxwnd.h"
#include "platform/afxwnd_p.h"
#include "platform/modal_loops_p.h"

namespace {
int g_wakeUp[2] = {-1, -1}; // the signal handler writes the signal's number, the loop reads it
bool g_closePending = false;
int g_pendingSignal = 0;
bool g_unattended = false;

// Only what is safe in a signal handler: one write, and errno as it was.
void OnSignal(int signal) {
    const int saved = errno;
    const char number = static_cast<char>(signal);
    (void)!write(g_wakeUp[1], &number, 1);
    errno = saved;
}

CWnd* MainWindow() {
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd->m_hWnd != nullptr
               ? app->m_pMainWnd
               : nullptr;
}

// The close request reaches the main window when the player could have used its close box:
// with no other box open. Until then it waits; the window is enabled again when a box closes.
void DeliverPendingClose() {
    if (!g_closePending)
        return;
    CWnd* main = MainWindow();
    if (main == nullptr) {
        // No window to close: the signal ends the program as it would have without us.
        std::signal(g_pendingSignal, SIG_DFL);
        std::raise(g_pendingSignal);
        return;
    }
    if (AfxModalLoopDepth() > 1 || AfxTopModalWindow() != main) {
        // A box closed but its loop has not returned yet: look again once it has.
        if (QApplication::activeModalWidget() == AfxWidget(main->m_hWnd))
            QTimer::singleShot(0, qApp, DeliverPendingClose);
        return;
    }
    g_closePending = false;
    AfxDispatch(main, WM_CLOSE);
}

// Brings the pending request back when a box over the main window has closed.
class UnblockWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (g_closePending && event->type() == QEvent::WindowUnblocked)
            QTimer::singleShot(0, qApp, DeliverPendingClose);
        return QObject::eventFilter(watched, event);
    }
};

void OnWakeUp() {
    char numbers[16];
    ssize_t n;
    while ((n = read(g_wakeUp[0], numbers, sizeof numbers)) > 0)
        g_pendingSignal = numbers[n - 1];
    g_closePending = true;
    DeliverPendingClose();
}

void OnCommitData(QSessionManager& manager) {
    AfxEndSession(manager.allowsInteraction());
    manager.release();
}
} // namespace

void AfxInstallSessionEnd() {
    if (g_wakeUp[0] >= 0 || qApp == nullptr)
        return;
    if (pipe2(g_wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_wakeUp[0] = g_wakeUp[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(g_wakeUp[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] { OnWakeUp(); });
    auto* watcher = new UnblockWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, OnCommitData,
                     Qt::DirectConnection);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// The session manager waits for this, so it closes at once: with the player's answers when it
// lets us ask, else with the default answers, which save the new words.
void AfxEndSession(bool interactionAllowed) {
    CWnd* main = MainWindow();
    if (main == nullptr)
        return;
    const bool askable =
        interactionAllowed && AfxModalLoopDepth() <= 1 && AfxTopModalWindow() == main;
    g_unattended = !askable;
    g_closePending = false;
    AfxDispatch(main, WM_CLOSE);
    g_unattended = false;
}

bool AfxSessionEndsUnattended() {
    return g_unattended;
}

bool AfxSessionClosePending() {
    return g_closePending;
}
