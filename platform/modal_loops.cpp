// Every modal loop the program runs, innermost last; the fatal-error exit ends them all.
#include "platform/modal_loops_p.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include "platform/afxres.h"
#include "platform/shell_services.h"

namespace {
struct ModalLoop {
    QPointer<QDialog> loop;
    CWnd* window;
};
QList<ModalLoop> g_modalLoops;
bool g_fatalPending = false;
} // namespace

int AfxModalLoopDepth() { return static_cast<int>(g_modalLoops.size()); }

void AfxPushModalLoop(QDialog* loop, CWnd* window) { g_modalLoops.append({loop, window}); }

void AfxPopModalLoop(QDialog* loop) {
    for (qsizetype i = g_modalLoops.size() - 1; i >= 0; --i) {
        if (g_modalLoops[i].loop == loop) {
            g_modalLoops.removeAt(i);
            break;
        }
    }
}

CWnd* AfxTopModalWindow() {
    for (qsizetype i = g_modalLoops.size() - 1; i >= 0; --i) {
        if (g_modalLoops[i].window != nullptr && !g_modalLoops[i].loop.isNull())
            return g_modalLoops[i].window;
    }
    return nullptr;
}

void AfxBeginFatalUnwind() {
    g_fatalPending = true;
    for (ModalLoop& m : g_modalLoops) {
        if (!m.loop.isNull())
            m.loop->done(IDCANCEL);
    }
}

bool AfxFatalPending() { return g_fatalPending; }

void AfxRethrowIfFatal() {
    if (!g_fatalPending)
        return;
    // The outermost modal run hands the exit on to the start-up routine and resets the state,
    // so a later run in the same process (tests) starts clean.
    if (g_modalLoops.isEmpty())
        g_fatalPending = false;
    throw CReturnToStartup();
}
