// Inside the platform: where a window lies, for the help viewer to open beside it.
#pragma once

#include "platform/help_place.h"

class CWnd;

// The top-level window of wnd: its frame on the screen, and the part the player works in, in
// device pixels. False when the window is not shown.
bool AfxHelpOwnerPlace(const CWnd* wnd, HelpOwnerPlace& place);
