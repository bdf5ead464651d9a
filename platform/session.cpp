// Ending the program from outside: SIGTERM, SIGINT, SIGHUP and the desktop session's end go the
// way of the main window's close box, and words are saved when nobody is there to be asked.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>

#include "platform/dialogs_p.h"
#include "platform/modal_loops_p.h"
#include "platform/windows_p.h"

namespace {
constexpr int kUnansweredMs = 10000;

int g_wakeUp[2] = {-1, -1}; // the signal handler writes the signal's number, the loop reads it
bool g_closePending = false;
int g_pendingSignal = 0; // 0: the close box, during a wait
QPointer<QWidget> g_unattendedWindow; // unattended until this main window is gone
int g_unansweredMs = 0;

// Only what is safe in a signal handler: one write, and errno as it was.
void OnSignal(int signal) {
    const int saved = errno;
    const char number = static_cast<char>(signal);
    (void)!write(g_wakeUp[1], &number, 1);
    errno = saved;
}

CWnd* MainWindow() {
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pMainWnd != nullptr && AfxWidgetOf(app->m_pMainWnd) != nullptr
               ? app->m_pMainWnd
               : nullptr;
}

// The player could use the main window's close box now: no other box open, no wait under way.
bool AtRest(CWnd* main) {
    return AfxLiveWaitDepth() == 0 && AfxModalLoopDepth() <= 1 && AfxTopModalWindow() == main;
}

// The close request reaches the main window when the player could have used its close box.
// Until then it waits; the window is enabled again
// when a box closes, and a wait says when it is over.
void DeliverPendingClose() {
    if (!g_closePending)
        return;
    CWnd* main = MainWindow();
    if (main == nullptr) {
        g_closePending = false;
        if (g_pendingSignal == 0)
            return;
        // No window to close: the signal ends the program as it would have without us.
        std::signal(g_pendingSignal, SIG_DFL);
        std::raise(g_pendingSignal);
        return;
    }
    if (AfxLiveWaitDepth() > 0)
        return;
    if (!AtRest(main)) {
        // A box closed but its loop has not returned yet: look again once it has.
        if (QApplication::activeModalWidget() == AfxWidgetOf(main))
            QTimer::singleShot(0, qApp, DeliverPendingClose);
        return;
    }
    g_closePending = false;
    AfxDispatch(main, WM_CLOSE);
}

// The player did not let the request through in time: the words are saved unasked, then every
// open box and the window end, as a shutdown would end them a little later without saving.
void OnUnanswered() {
    if (MainWindow() == nullptr || AfxFatalPending())
        return;
    AfxEndSession(false);
    AfxBeginFatalUnwind();
}

// Brings the pending request back when a box over the main window has closed, and holds back
// the main window's close box while a wait is under way.
class SessionWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (g_closePending && event->type() == QEvent::WindowUnblocked)
            QTimer::singleShot(0, qApp, DeliverPendingClose);
        if (AfxLiveWaitDepth() > 0 && event->type() == QEvent::Close) {
            CWnd* main = MainWindow();
            auto* dialog =
                main != nullptr ? dynamic_cast<DialogWidget*>(AfxWidgetOf(main)) : nullptr;
            if (dialog != nullptr && watched == dialog && !dialog->hasEnded()) {
                event->ignore();
                if (!g_closePending)
                    g_pendingSignal = 0;
                g_closePending = true;
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void OnWakeUp() {
    char numbers[16];
    ssize_t n;
    while ((n = read(g_wakeUp[0], numbers, sizeof numbers)) > 0)
        g_pendingSignal = numbers[n - 1];
    CWnd* main = MainWindow();
    if (!g_closePending && main != nullptr) {
        // Tied to the window: once it is gone there is nothing left to save.
        QTimer::singleShot(g_unansweredMs > 0 ? g_unansweredMs : kUnansweredMs, AfxWidgetOf(main),
                           OnUnanswered);
    }
    g_closePending = true;
    DeliverPendingClose();
}

// The last wait is over: a request held back meanwhile comes now.
void OnLiveWaitOver() {
    if (g_closePending)
        QTimer::singleShot(0, qApp, DeliverPendingClose);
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
    auto* watcher = new SessionWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
    AfxSetLiveWaitOverHandler(OnLiveWaitOver);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, OnCommitData,
                     Qt::DirectConnection);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    // Ctrl+C and a closed terminal reach the game only when it was started to hear them: one
    // started in the background (nohup, "&" in a script) keeps ignoring them.
    for (const int signal : {SIGINT, SIGHUP}) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

// The session manager waits for this, so it closes at once: with the player's answers when it
// lets us ask, else with the default answers, which save the new words.
void AfxEndSession(bool interactionAllowed) {
    CWnd* main = MainWindow();
    if (main == nullptr)
        return;
    if (!interactionAllowed || !AtRest(main)) {
        // What comes after the close (a box whose handler goes on, a save that was waiting) is
        // not asked either: the session is going away.
        g_unattendedWindow = AfxWidgetOf(main);
    }
    g_closePending = false;
    AfxDispatch(main, WM_CLOSE);
}

bool AfxSessionEndsUnattended() {
    return !g_unattendedWindow.isNull();
}

bool AfxSessionClosePending() {
    return g_closePending;
}

void AfxSetSessionEndWaitForTesting(int milliseconds) {
    g_unansweredMs = milliseconds;
}
