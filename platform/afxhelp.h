// The platform's help viewer call: show a help file's contents in the help viewer, or release it.
#pragma once

#include "base/basic_types.h"
#include "platform/help_place.h"

// HELP_CONTENTS shows the contents of the help file in the help viewer, starting the viewer
// (zintok-help next to the executable) when none runs for this user and display. The file is
// looked up in its directory without regard to the case of its name. The process then holds the
// viewer until HELP_QUIT or until it ends. HELP_QUIT releases the viewer; with no viewer running
// it succeeds and starts nothing. Returns FALSE on any failure: no viewer, or no answer within a
// second (a viewer being started has a few seconds to come up). Meanwhile the program's windows
// go on painting and their timers tick; the player's input waits. data is not used; owner, when
// given, tells the viewer where the asking window is, so that it opens beside it.
BOOL AfxCallHelpViewer(const CString& helpFilePath, UINT command, DWORD data,
                       const HelpOwnerPlace* owner = nullptr);

// Test seam: the viewer program, the socket's full path and the time allowed for an answer and
// for a viewer to start. Empty strings and a time of 0 restore the defaults.
void AfxSetHelpViewerForTesting(const CString& viewerPath, const CString& socketPath,
                                int timeoutMs = 0);
