// Until the help viewer exists: nothing to release, and no contents to show.
#include "platform/afxhelp.h"
#include "platform/afxres.h"

BOOL AfxCallHelpViewer(const CString&, UINT command, DWORD) { return command == HELP_QUIT ? TRUE : FALSE; }
