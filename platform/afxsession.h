// Ending the program from outside: SIGTERM, SIGHUP and the desktop session's end go the way of
// the main window's close box.
#pragma once

// Catches SIGTERM and SIGHUP and listens for the session manager; the toolkit must exist. Once
// is enough; later calls do nothing.
void AfxInstallSessionEnd();

// The session is ending: a close request to the main window, now. With no interaction allowed
// every message box meanwhile takes its default answer unseen (Yes, OK; Cancel for Retry).
void AfxEndSession(bool interactionAllowed);

// Whether message boxes are answered unseen, as AfxEndSession(false) asks.
bool AfxSessionEndsUnattended();

// Whether a signal's close request waits for an open box to close (tests watch it).
bool AfxSessionClosePending();
