// The wait cursor: it shows while at least one request for it is open.
#pragma once

void BeginWaitCursor();
void EndWaitCursor();
int AfxGetWaitCursorCount();
