// The seams that tests (and benchmarks) use beyond the front door; the game never includes this.
//
// Each exists for a reason a test can name: message boxes are answered by a presenter, the clock,
// the executable's path and the help viewer can be set, the start-up's steps run one by one in a
// toolkit the test owns, the session's end can be asked for, and a window's toolkit widget can be
// looked at.
#pragma once

#include <functional>

#include "helpchannel/request.h"
#include "platform/afxwin.h"

class QWidget;

// ---- Message boxes ----------------------------------------------------------------------------

// The button set within a box's flags.
constexpr UINT MB_TYPEMASK = 0x000F;

struct MessageBoxRequest {
    CWnd* owner;
    CString text;
    CString caption;
    UINT flags;
};
// A presenter answers every box instead of the toolkit; an empty one restores the real boxes.
using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// ---- The clock and the executable -------------------------------------------------------------

// Replaces the clock AfxTime reads; nullptr restores the system clock.
void AfxSetTimeSource(time_t (*source)());

// The real path of the executable, whole; empty when the system does not tell it.
CString AfxGetModuleFileName();
void AfxSetModuleFileNameForTesting(const CString& path); // empty restores the real one

// The help file path for an executable path: its extension replaced by, or else followed by,
// ".HLP".
CString AfxHelpPathFor(const CString& modulePath);

// ---- Windows ----------------------------------------------------------------------------------

// The toolkit widget behind a window object, or nullptr while it has none.
QWidget* AfxWidgetOf(const CWnd* wnd);

// Where a window of this size is centred on a screen of that size, kept on the screen.
struct POINT {
    int x, y;
};
POINT AfxCenterPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// ---- The start-up sequence, step by step ------------------------------------------------------

// What the start-up sequence tells the toolkit before the toolkit starts: the display system on a
// Wayland session, whole screen scales, and a clear word when no display can be had.
void AfxPrepareToolkit();
// Its set-up step (title, help path, look, keys, screen readers, the out-of-memory box), for a
// toolkit that already runs. Once for each toolkit.
void AfxInitFramework();

// ---- The session's end ------------------------------------------------------------------------

// Catches SIGTERM, SIGINT and SIGHUP and listens for the session manager; the toolkit must exist.
// Once is enough; later calls do nothing. (The start-up sequence does it.)
void AfxInstallSessionEnd();

// The session is ending: a close request to the main window, now. With no interaction allowed
// (or a box open, which the player cannot be asked to close first) every message box from then
// on takes its default answer unseen (Yes, OK; Cancel for Retry), until the main window is gone.
void AfxEndSession(bool interactionAllowed);

// Whether message boxes are answered unseen, as AfxEndSession(false) asks.
bool AfxSessionEndsUnattended();

// Whether a signal's close request waits for an open box to close, or for a wait to end. A
// request from a signal or the main window's close box that comes during a wait (AfxLiveWait:
// the help call, a save waiting for another copy) is handled after it.
bool AfxSessionClosePending();

// A signal's close request that the player has not let through in this time (a box stays open,
// or the save question itself is not answered) ends the session unattended, saving the words,
// and then the program: a shutdown kills what still runs soon after its signal.
void AfxSetSessionEndWaitForTesting(int milliseconds); // 0: the usual ten seconds

// ---- Help -------------------------------------------------------------------------------------

// The help call behind WinHelp. HELP_CONTENTS shows the contents of the help file in the help
// viewer, starting the viewer (zintok-help next to the executable) when none runs for this user
// and display. The file is looked up in its directory without regard to the case of its name.
// The process then holds the viewer until HELP_QUIT or until it ends. HELP_QUIT releases the
// viewer; with no viewer running it succeeds and starts nothing. Returns FALSE on any failure: no
// viewer, or no answer within a second (a viewer being started has a few seconds to come up).
// Meanwhile the program's windows go on painting and their timers tick; the player's input waits.
// data is not used; owner, when given, tells the viewer where the asking window is.
BOOL AfxCallHelpViewer(const CString& helpFilePath, UINT command, DWORD data,
                       const help_channel::OwnerPlace* owner = nullptr);

// The viewer program, the socket's full path and the time allowed for an answer and for a viewer
// to start. Empty strings and a time of 0 restore the defaults.
void AfxSetHelpViewerForTesting(const CString& viewerPath, const CString& socketPath,
                                int timeoutMs = 0);
