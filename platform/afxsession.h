// Ending the program from outside: SIGTERM, SIGINT, SIGHUP and the desktop session's end go the
// way of the main window's close box.
#pragma once

// Catches SIGTERM, SIGINT and SIGHUP and listens for the session manager; the toolkit must exist.
// Once is enough; later calls do nothing.
void AfxInstallSessionEnd();

// The session is ending: a close request to the main window, now. With no interaction allowed
// (or a box open, which the player cannot be asked to close first) every message box from then
// on takes its default answer unseen (Yes, OK; Cancel for Retry), until the main window is gone.
void AfxEndSession(bool interactionAllowed);

// Whether message boxes are answered unseen, as AfxEndSession(false) asks.
bool AfxSessionEndsUnattended();

// Whether a signal's close request waits for an open box to close, or for a wait to end (tests
// watch it). A request from a signal or the main window's close box that comes during a wait
// (AfxLiveWait: the help call, a save waiting for another copy) is handled after it.
bool AfxSessionClosePending();

// A signal's close request that the player has not let through in this time (a box stays open,
// or the save question itself is not answered) ends the session unattended, saving the words,
// and then the program: a shutdown kills what still runs soon after its signal.
void AfxSetSessionEndWaitForTesting(int milliseconds); // 0: the usual ten seconds
