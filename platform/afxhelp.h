// The platform's help viewer call: show a help file's contents in the help viewer, or release it.
#pragma once

#include "platform/afxtypes.h"
#include "platform/help_place.h"

// HELP_CONTENTS shows the contents of the help file in the help viewer, starting the viewer
// (zintok-help next to the executable) when none runs. The file is looked up in its directory
// without regard to the case of its name. The process then holds the viewer until HELP_QUIT or
// until it ends. HELP_QUIT releases the viewer; with no viewer running it succeeds and starts
// nothing. Returns FALSE on any failure, after at most a few seconds. data is not used; owner,
// when given, tells the viewer where the asking window is, so that it opens beside it.
BOOL AfxCallHelpViewer(const CString& helpFilePath, UINT command, DWORD data,
                       const HelpOwnerPlace* owner = nullptr);

// Test seam: the viewer program, the socket's full path and the time allowed for one call.
// Empty strings and a timeout of 0 restore the defaults.
void AfxSetHelpViewerForTesting(const CString& viewerPath, const CString& socketPath,
                                int timeoutMs = 0);
