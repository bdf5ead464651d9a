// How a message reaches its handler: the guarded way in from the toolkit, the event tables, and
// messages sent and posted to a window.
#include "platform/windows_p.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <new>

#include "platform/modal_loops_p.h"

namespace {
void (*g_reportOutOfMemory)() = nullptr;

// BST_PUSHED and BST_FOCUS of a toolkit button, or as one of the platform's controls tells them.
LRESULT ButtonState(QWidget* control) {
    bool pushed = false;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        pushed = button->isDown();
    } else {
        AfxMessageEvent query(BM_GETSTATE);
        QCoreApplication::sendEvent(control, &query);
        pushed = (query.result & BST_PUSHED) != 0;
    }
    return (pushed ? BST_PUSHED : 0) | (control->hasFocus() ? BST_FOCUS : 0);
}
} // namespace

// ---- The way in -------------------------------------------------------------------------------

void AfxSetOutOfMemoryReport(void (*report)()) {
    g_reportOutOfMemory = report;
}

void AfxCallGuarded(const std::function<void()>& body) {
    if (AfxFatalPending())
        return;
    try {
        body();
    } catch (const CReturnToStartup&) {
        AfxBeginFatalUnwind();
    } catch (const std::bad_alloc&) {
        // The player is told, then the program ends as after any fatal error, with exit code 0.
        if (g_reportOutOfMemory != nullptr) {
            try {
                g_reportOutOfMemory();
            } catch (...) {
                // Too little memory even for the box: end all the same.
            }
        }
        AfxBeginFatalUnwind();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zintok: unexpected failure: %s\n", e.what());
        AfxBeginFatalUnwind();
    }
}

LRESULT AfxDispatch(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam) {
    static int depth = 0;
    LRESULT result = 0;
    if (target == nullptr)
        return result;
    QWidget* widget = AfxWidgetOf(target);
    const QPointer<QWidget> window(widget != nullptr ? widget->window() : nullptr);
    ++depth;
    AfxCallGuarded([&] { result = AfxInside::WindowProc(*target, message, wParam, lParam); });
    --depth;
    // Once the player's action is fully handled (boxes and all), the keyboard focus is
    // somewhere the player can use.
    if (depth == 0 && !AfxFatalPending() && !window.isNull()) {
        AfxMessageEvent restore(AFX_WM_RESTOREFOCUS);
        QCoreApplication::sendEvent(window.data(), &restore);
    }
    return result;
}

// ---- Event tables ---------------------------------------------------------------------------
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig_end, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage == message && e->nCode == code && e->nID == id)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode) {
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, nCode, nID);
    if (e == nullptr)
        return FALSE;
    (this->*e->pfn)();
    return TRUE;
}

BOOL CCmdTarget::OnWndMsg(UINT message, WPARAM wParam) {
    const AFX_MSGMAP_ENTRY* e = FindEntry(message, 0, 0);
    if (e == nullptr)
        return FALSE;
    if (e->nSig == AfxSig_vw)
        (this->*e->pfnUint)(static_cast<UINT>(wParam));
    else
        (this->*e->pfn)();
    return TRUE;
}

// ---- Sent and posted ------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return 0;
    if (!w->isWindow()) {
        switch (message) {
        case BM_GETSTATE:
            return ButtonState(w);
        case WM_KEYDOWN:
        case WM_KEYUP: {
            if (wParam != VK_SPACE)
                return 0;
            // Delivered synchronously, as a sent message is: a button clicks before we return.
            QKeyEvent space(message == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease,
                            Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(w, &space);
            return 0;
        }
        default:
            break;
        }
    }
    return AfxDispatch(this, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = AfxWidget(m_hWnd);
    if (w == nullptr)
        return FALSE;
    QPointer<QWidget> guard(w);
    QMetaObject::invokeMethod(
        w,
        [guard, message, wParam, lParam] {
            if (!guard.isNull())
                AfxDispatch(AfxWndFromWidget(guard.data()), message, wParam, lParam);
        },
        Qt::QueuedConnection);
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        OnCommand(wParam, lParam);
    else
        OnWndMsg(message, wParam);
    return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (OnCmdMsg(id, code))
        return TRUE;
    // As F1's help does: the window has no handler, the application object has.
    CWinApp* app = AfxGetApp();
    return (app != nullptr && AfxInside::OnCmdMsg(*app, id, code)) ? TRUE : FALSE;
}

LRESULT CWnd::Default() {
    return 0;
}
