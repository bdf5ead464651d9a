// Drives a dialog's real modal run from inside its loop, and records message boxes.
#include "tests/harness/modal_script.h"

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWindow>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {
// A test that waits this long for anything is stuck, not slow: nothing it waits for takes so long.
constexpr int kStuckMs = 60000;
// Set once a modal run was found stuck: every wait under way gives up, so the test can end.
bool g_stuck = false;

QString Describe(const QWidget* w) {
    if (w == nullptr)
        return QStringLiteral("none");
    return QStringLiteral("\"%1\" (%2)").arg(w->windowTitle(), QString::fromLatin1(w->metaObject()->className()));
}
} // namespace

int RunModal(CDialog& dialog, const std::function<void()>& script) {
    // Shared with the queued call, which must do nothing once DoModal has returned.
    struct Run {
        bool over = false;
        bool scriptStarted = false;
        bool scriptRunning = false;
        bool failed = false; // a failure was reported already
    };
    auto run = std::make_shared<Run>();
    QTimer::singleShot(0, qApp, [&dialog, &script, run] {
        if (run->over)
            return;
        // The window is shown and active, and what it posted itself while opening has run.
        const auto ended = [&] { return AfxWidgetOf(&dialog) == nullptr || !WidgetOf(&dialog)->isVisible(); };
        if (!WaitFor([&] { return ended() || QApplication::activeWindow() == WidgetOf(&dialog); }))
            return; // stuck: the watchdog has failed the test and ends the dialog
        if (ended()) {
            ADD_FAILURE() << "RunModal: the dialog ended before its script could run";
            run->failed = true;
            return;
        }
        QCoreApplication::sendPostedEvents();
        run->scriptStarted = true;
        run->scriptRunning = true;
        script();
        run->scriptRunning = false;
        // A dialog the script has ended keeps the result it was ended with.
        if (!run->over && AfxWidgetOf(&dialog) != nullptr && WidgetOf(&dialog)->isVisible())
            dialog.EndDialog(kLeftOpen);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&dialog, run] {
        if (AfxWidgetOf(&dialog) == nullptr)
            return;
        ADD_FAILURE() << "RunModal: " << Describe(WidgetOf(&dialog)).toStdString() << " still runs after "
                      << kStuckMs / 1000 << " s, "
                      << (run->scriptRunning ? "its script under way" : "its script not running")
                      << "; the active modal window is "
                      << Describe(QApplication::activeModalWidget()).toStdString();
        g_stuck = true;
        run->failed = true;
        // Whatever runs a loop over the dialog ends first, so that the dialog's own loop can.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != WidgetOf(&dialog) && w->isVisible() && w->isModal())
                w->close();
        }
        dialog.EndDialog(kStuck);
    });
    watchdog.start(kStuckMs);
    // Also when the run unwinds by an exception: the queued call must not touch the dialog then.
    struct Over {
        Run& run;
        ~Over() {
            run.over = true;
            g_stuck = false;
        }
    } over{*run};
    const int result = dialog.DoModal();
    run->over = true;
    if (!run->scriptStarted && !run->failed)
        ADD_FAILURE() << "RunModal: the dialog ended before it became active; its script never ran";
    return result;
}

void Pump() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Sleeps in the event loop: a short timer wakes it, so a condition that nothing signals (a
// process ending, a file appearing) is still seen, without spinning the CPU.
bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        if (g_stuck || t.elapsed() > kStuckMs) {
            ADD_FAILURE() << "WaitFor: the condition never held; the test is stuck";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QWidget* WidgetOf(const CWnd* wnd) { return wnd != nullptr ? AfxWidgetOf(wnd) : nullptr; }

QWidget* ControlOf(const CWnd& dialog, int id) { return WidgetOf(dialog.GetDlgItem(id)); }

BoxRecorder::BoxRecorder() {
    SetMessageBoxPresenter([this](const MessageBoxRequest& request) {
        boxes.push_back(request);
        if (onShow)
            onShow(request);
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return (request.flags & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
}

BoxRecorder::~BoxRecorder() { SetMessageBoxPresenter(nullptr); }

namespace {
QPoint CentreInWindow(QWidget* widget) { return widget->mapTo(widget->window(), widget->rect().center()); }
} // namespace

void ClickOn(QWidget* widget) {
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, CentreInWindow(widget));
    QCoreApplication::processEvents();
}

void DoubleClickOn(QWidget* widget) {
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {}, CentreInWindow(widget));
    QCoreApplication::processEvents();
}
