// The framework's start-up sequence: the toolkit, the framework's set-up, the application's run.
#pragma once

// Runs the application object's start-up routine in a toolkit of its own; returns the process
// exit code, 0 also after the fatal-error exit.
int AfxWinMain(int argc, char** argv);
// What the start-up sequence tells the toolkit before the toolkit starts: the display system on a
// Wayland session, whole screen scales, and a clear word when no display can be had.
void AfxPrepareToolkit();
// Its set-up step alone (title, help path, look, keys, screen readers, the out-of-memory box),
// for a toolkit that already runs, as in tests. Once for each toolkit.
void AfxInitFramework();
