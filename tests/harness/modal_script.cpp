// Drives a dialog's real modal run from inside its loop, and records message boxes.
#include "tests/harness/modal_script.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

int RunModal(CDialog& dialog, const std::function<void()>& script) {
    QTimer::singleShot(0, qApp, [&] {
        // The window is shown and active, and what it posted itself while opening has run.
        WaitFor([&] { return QApplication::activeWindow() == WidgetOf(&dialog); }, 2000);
        QCoreApplication::sendPostedEvents();
        script();
        // A dialog the script has ended keeps the result it was ended with.
        if (AfxWidgetOf(&dialog) != nullptr && WidgetOf(&dialog)->isVisible())
            dialog.EndDialog(IDCANCEL);
    });
    // A test that loses control of the loop still ends.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&] {
        if (AfxWidgetOf(&dialog) != nullptr)
            dialog.EndDialog(-2);
    });
    watchdog.start(60000);
    const int result = dialog.DoModal();
    return result;
}

// Both waits sleep in the event loop: a short timer wakes them, so a condition that nothing
// signals (a process ending, a file appearing) is still seen, without spinning the CPU.
void Pump(int milliseconds) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(5);
    while (t.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        if (t.elapsed() > milliseconds)
            return false;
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
