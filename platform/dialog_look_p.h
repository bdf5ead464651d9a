// The look of the program's windows: the dialog colours, the font and the toolkit's style.
#pragma once

#include "platform/afxtypes.h"

class QWidget;

// Background and text colour of every dialog and message box from now on.
void AfxSetDialogColors(COLORREF background, COLORREF text);
// Applies the dialog colours to a top-level window of the program.
void AfxStyleTopLevel(QWidget* window);
// The style and font of the whole toolkit; once for each toolkit the program starts.
void AfxSetUpLook();
