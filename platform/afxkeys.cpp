// The keyboard as the whole program sees it: the Escape key's state, and F1 for help anywhere.
#include "platform/afxkeys.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/afxapp.h"
#include "platform/afxkeys_p.h"
#include "platform/afxwnd_p.h"

namespace {
bool g_escapeDown = false;
bool g_escapePressedSinceQuery = false;

// A key the player pressed: straight from the window system, or handed back by an
// accessibility key listener. A screen reader sees every key first: the toolkit's bridge holds
// the event back, asks the reader, and then posts a copy of it, which is no longer spontaneous
// but still carries the window system's scan code. A key made up by the program has none.
bool FromKeyboard(const QKeyEvent* key) {
    return key->spontaneous() || key->nativeScanCode() != 0;
}

class KeyFilter : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && FromKeyboard(key) && !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress) {
                g_escapeDown = true;
                g_escapePressedSinceQuery = true;
            } else {
                g_escapeDown = false;
            }
        }
        const Qt::KeyboardModifiers chord =
            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        CWinApp* app = AfxGetApp();
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_F1 && !key->isAutoRepeat() &&
            (key->modifiers() & chord) == 0 && app != nullptr && app->m_pMainWnd != nullptr) {
            AfxDispatch(app->m_pMainWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_HELP), 0));
            return true;
        }
        return false;
    }
};
} // namespace

void AfxInstallKeyFilter() {
    // The filter belongs to the toolkit it watches and ends with it; a toolkit started later
    // gets a filter of its own.
    auto* filter = new KeyFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

int16_t GetAsyncKeyState(int vKey) {
    if (vKey != VK_ESCAPE)
        return 0;
    int16_t state = 0;
    if (g_escapeDown)
        state = static_cast<int16_t>(state | static_cast<int16_t>(0x8000));
    if (g_escapePressedSinceQuery)
        state = static_cast<int16_t>(state | 0x0001);
    g_escapePressedSinceQuery = false;
    return state;
}
