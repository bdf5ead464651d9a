// The single entry from the toolkit into window handlers, and the unwinding of the fatal exit.
#include <QApplication>
#include <QPointer>
#include <cstdio>
#include <exception>

#include "platform/afxapp.h"
#include "platform/afxbutton.h"
#include "platform/afxqt_p.h"

namespace {
const char* const kWndProperty = "afx.wnd";

// One entry for each running dialog loop, innermost last. The QPointer becomes null if the dialog
// widget is deleted.
struct ModalLoop {
    QPointer<QDialog> loop;
    CDialog* dialog;
};
QList<ModalLoop> g_modalLoops;
bool g_fatalPending = false;

// Ends every modal loop that is still alive, so each nested exec returns and its DoModal can
// rethrow.
void BeginFatalUnwind() {
    g_fatalPending = true;
    for (ModalLoop& m : g_modalLoops) {
        if (m.loop.isNull())
            continue;
        // endModal lets a DialogWidget close without dispatching cancel or WM_CLOSE to its
        // handler.
        if (auto* dlg = dynamic_cast<DialogWidget*>(m.loop.data()))
            dlg->endModal(IDCANCEL);
        else
            m.loop->done(0);
    }
}

// CReturnToStartup begins the unwind. Any other standard exception is printed and ends the process
// instead of passing into the toolkit's event loop.
template <class F> void Guarded(F&& body) {
    try {
        body();
    } catch (const CReturnToStartup&) {
        BeginFatalUnwind();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zintok: unexpected failure: %s\n", e.what());
        std::terminate();
    }
}
} // namespace

QWidget* AfxWidget(HWND hWnd) { return reinterpret_cast<QWidget*>(hWnd); }
HWND AfxHandle(QWidget* widget) { return reinterpret_cast<HWND>(widget); }

CWnd* AfxWndFromWidget(const QWidget* widget) {
    if (widget == nullptr)
        return nullptr;
    // A widget that was never attached has no property, which converts to 0 and so to nullptr.
    return reinterpret_cast<CWnd*>(widget->property(kWndProperty).value<quintptr>());
}

void AfxAttach(CWnd* wnd, QWidget* widget) {
    widget->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(wnd)));
    if (wnd != nullptr)
        wnd->m_hWnd = AfxHandle(widget);
}

LRESULT AfxDispatch(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam) {
    // After the fatal exit begins, no handler runs and every dispatch returns 0.
    if (target == nullptr || g_fatalPending)
        return 0;
    LRESULT result = 0;
    Guarded([&] { result = target->WindowProc(message, wParam, lParam); });
    return result;
}

void AfxDispatchDraw(CWnd* control, DRAWITEMSTRUCT* request) {
    auto* button = dynamic_cast<CBitmapButton*>(control);
    if (button == nullptr || g_fatalPending)
        return;
    Guarded([&] { button->DrawItem(request); });
}

void AfxPushModalLoop(QDialog* loop, CDialog* dialog) { g_modalLoops.append({loop, dialog}); }

void AfxPopModalLoop(QDialog* loop) {
    // The search starts at the top, so the innermost matching entry is removed.
    for (qsizetype i = g_modalLoops.size() - 1; i >= 0; --i) {
        if (g_modalLoops[i].loop == loop) {
            g_modalLoops.removeAt(i);
            break;
        }
    }
}

CDialog* AfxTopModalDialog() {
    for (qsizetype i = g_modalLoops.size() - 1; i >= 0; --i) {
        // Entries with no CDialog, or whose dialog widget has been deleted, are skipped.
        if (g_modalLoops[i].dialog != nullptr && !g_modalLoops[i].loop.isNull())
            return g_modalLoops[i].dialog;
    }
    return nullptr;
}

int AfxModalLoopDepth() { return static_cast<int>(g_modalLoops.size()); }

bool AfxFatalPending() { return g_fatalPending; }

void AfxRethrowIfFatal() {
    if (!g_fatalPending)
        return;
    // The outermost modal run hands the exit on to the start-up routine and resets the state,
    // so a later run in the same process (tests) starts clean.
    if (g_modalLoops.isEmpty())
        g_fatalPending = false;
    // Each modal level throws again, which carries the exit up through nested DoModal calls.
    throw CReturnToStartup();
}
