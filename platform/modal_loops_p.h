// Inside the platform: every modal loop the program runs, innermost last, and the waits that keep
// the windows alive; the fatal-error exit ends them all.
#pragma once

class CWnd;
class QDialog;
class QEventLoop;

// window: the dialog object the loop runs, or nullptr for a message box.
void AfxPushModalLoop(QDialog* loop, CWnd* window);
void AfxPopModalLoop(QDialog* loop);
// The dialog of the innermost modal loop that runs one, or nullptr.
CWnd* AfxTopModalWindow();
// How many modal loops run now, message boxes included.
int AfxModalLoopDepth();

// Ends every modal loop; from now on no handler runs until the start-up routine has control.
void AfxBeginFatalUnwind();
bool AfxFatalPending();
// After a modal loop has returned: hands the fatal-error exit on to the next one out, and from
// the outermost to the start-up routine.
void AfxRethrowIfFatal();

// How many waits (AfxLiveWait) are under way.
int AfxLiveWaitDepth();
// True on the toolkit's own thread once it runs; elsewhere (a helper program) waits just block.
bool AfxToolkitRunsHere();
// AfxLiveWait::Pause, for code that runs inside a wait it did not start.
void AfxPauseAlive(int milliseconds);
// Runs the loop until it quits or the time is up, with the windows alive and input held back.
void AfxRunAlive(QEventLoop& loop, int milliseconds);
// Called when the last wait under way is over.
void AfxSetLiveWaitOverHandler(void (*handler)());
