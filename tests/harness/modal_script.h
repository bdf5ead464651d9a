// Drives a dialog's real modal run from inside its loop, and records message boxes.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/testing.h"

class QWidget;

// Runs dialog.DoModal(); once its loop runs, calls script. A dialog still open after the script
// is ended with IDCANCEL, bypassing its handlers, so a failing test never hangs.
int RunModal(CDialog& dialog, const std::function<void()>& script);

// Lets the event loop run what is pending now, then sleep in it for this many milliseconds.
void Pump(int milliseconds = 0);

// Waits, pumping events, until the condition holds or the time runs out; returns the condition.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 3000);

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
