// Drives a dialog's real modal run from inside its loop, and records message boxes.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/testing.h"

class QWidget;

// What RunModal gives for a dialog still open when its script returned (RunModal then ends it,
// bypassing its handlers), and for one that was stuck (the test has then failed).
constexpr int kLeftOpen = -3;
constexpr int kStuck = -2;

// Runs dialog.DoModal(); once the dialog is the active window and its loop runs, calls script,
// and returns DoModal's result, which the caller checks. A dialog that never becomes active fails
// the test without its script; one still running after a minute (a hang) fails the test too and
// is ended, with every box over it, so that the test ends.
[[nodiscard]] int RunModal(CDialog& dialog, const std::function<void()>& script);

// Lets the event loop run what is pending now.
void Pump();

// Waits in the event loop until the condition holds; false only once the test is stuck (no
// condition of a test takes a minute), and then the test has failed.
bool WaitFor(const std::function<bool()>& condition);

QWidget* WidgetOf(const CWnd* wnd);
// Mouse clicks through the window, as the window system delivers them (focus, double clicks).
void ClickOn(QWidget* widget);
void DoubleClickOn(QWidget* widget);
QWidget* ControlOf(const CWnd& dialog, int id);

// Answers every message box in place of the toolkit, recording each one.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<MessageBoxRequest> boxes;
    std::deque<int> answers; // used in order; IDOK/IDYES by type when empty
    std::function<void(const MessageBoxRequest&)> onShow; // runs while the box is "open"
};
