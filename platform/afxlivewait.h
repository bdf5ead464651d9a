// Waiting without freezing: the program's windows paint and their timers tick while the caller
// waits; input waits until it is over.
#pragma once

// While one is under way, a request to end the program from a signal or the main window's close
// box waits for it as it waits for a box (afxsession.h), and comes once the last one is over.
class AfxLiveWait {
public:
    AfxLiveWait();
    ~AfxLiveWait();
    AfxLiveWait(const AfxLiveWait&) = delete;
    AfxLiveWait& operator=(const AfxLiveWait&) = delete;

    // Lets the windows live for about this many milliseconds (without a toolkit: sleeps).
    void Pause(int milliseconds);
};

// How many waits are under way.
int AfxLiveWaitDepth();
// Called when the last wait under way is over.
void AfxSetLiveWaitOverHandler(void (*handler)());
