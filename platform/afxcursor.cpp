// The wait cursor: it shows while at least one request for it is open.
#include "platform/afxcursor.h"

#include <QApplication>

namespace {
int g_waitCursorCount = 0;
}

void BeginWaitCursor() {
    if (g_waitCursorCount++ == 0 && qApp != nullptr)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWaitCursor() {
    if (g_waitCursorCount == 0)
        return;
    if (--g_waitCursorCount == 0 && qApp != nullptr)
        QApplication::restoreOverrideCursor();
}

int AfxGetWaitCursorCount() { return g_waitCursorCount; }
