// The help viewer's client: show a help file's contents, or release the viewer.
#pragma once

#include "platform/afxtypes.h"

// HELP_CONTENTS or HELP_QUIT for the help file; FALSE when the viewer could not be reached.
BOOL AfxCallHelpViewer(const CString& helpFilePath, UINT command, DWORD data);
