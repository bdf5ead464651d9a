// The application object and its start-up sequence, the fatal-error return, keys and cursors.
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QStyleFactory>

#include "platform/afxapp.h"
#include "platform/afxmodule.h"
#include "platform/afxqt_p.h"
#include "platform/afxresource.h"
#include "platform/afxsession.h"

namespace {
// The application object set by the latest CWinApp constructor; the F1 handler and
// AfxInitFramework read it, and a destructor clears it only if it still points at that object.
CWinApp* g_app = nullptr;
int g_waitCursorCount = 0;
COLORREF g_dialogBk = RGB(192, 192, 192);
COLORREF g_dialogText = RGB(0, 0, 0);
// g_escapeDown follows whether Escape is held now; g_escapePressedSinceQuery records a press until
// GetAsyncKeyState next reads it.
bool g_escapeDown = false;
bool g_escapePressedSinceQuery = false;

// String resource for the title, used when the application object was built without a name.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;

// Watches every key of the program: keeps the Escape state and turns a plain F1 into help.
class KeyFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Only real keyboard input counts: synthesised events and auto-repeats are ignored, so a
        // held Escape records one press.
        if (key->key() == Qt::Key_Escape && event->spontaneous() && !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress) {
                g_escapeDown = true;
                g_escapePressedSinceQuery = true;
            } else {
                g_escapeDown = false;
            }
        }
        // F1 with Shift, Ctrl or Alt passes through; other modifiers, such as Meta, do not block
        // help.
        const Qt::KeyboardModifiers chord = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_F1 && !key->isAutoRepeat() &&
            (key->modifiers() & chord) == 0 && g_app != nullptr && g_app->m_pMainWnd != nullptr) {
            // Sent to the main window as ID_HELP and consumed, so the focused widget never
            // receives this F1.
            AfxDispatch(g_app->m_pMainWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_HELP), 0));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
} // namespace

// ---- CWinApp ------------------------------------------------------------------------------

CWinApp::CWinApp(const char* pszAppName) {
    if (pszAppName != nullptr)
        m_pszAppName = pszAppName;
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

void CWinApp::WinHelp(DWORD dwData, UINT nCmd) {
    if (m_pMainWnd != nullptr)
        m_pMainWnd->WinHelp(dwData, nCmd);
}

// Only stored: windows already styled keep their palette, and only top-level windows styled later
// by AfxStyleTopLevel use the new colours.
void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    g_dialogBk = clrCtlBk;
    g_dialogText = clrCtlText;
}

void CWinApp::BeginWaitCursor() { ::BeginWaitCursor(); }
void CWinApp::EndWaitCursor() { ::EndWaitCursor(); }
HICON CWinApp::LoadIcon(const char* name) const { return name; }

CWinApp* AfxGetApp() { return g_app; }

// Example: "/opt/game/play.exe" gives "/opt/game/play.HLP"; in "/a.b/run" the last dot comes
// before the slash, so the result is "/a.b/run.HLP"; a leading dot, as in "/x/.rc", is part of the
// name and gives "/x/.rc.HLP".
CString AfxHelpPathFor(const CString& modulePath) {
    const size_t slash = modulePath.find_last_of('/');
    const size_t dot = modulePath.find_last_of('.');
    if (dot != CString::npos && (slash == CString::npos || dot > slash + 1))
        return modulePath.substr(0, dot) + ".HLP";
    return modulePath + ".HLP";
}

COLORREF AfxGetDialogBkColor() { return g_dialogBk; }
COLORREF AfxGetDialogTextColor() { return g_dialogText; }

void AfxStyleTopLevel(QWidget* window) {
    QPalette palette = window->palette();
    // The background goes into all three colour groups, so disabled controls keep the same face
    // colour.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
        palette.setColor(QPalette::Active, role, ToQColor(g_dialogBk));
        palette.setColor(QPalette::Inactive, role, ToQColor(g_dialogBk));
        palette.setColor(QPalette::Disabled, role, ToQColor(g_dialogBk));
    }
    // Text colours are set only for Active and Inactive, so disabled text keeps the style's greyed
    // colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(QPalette::Active, role, ToQColor(g_dialogText));
        palette.setColor(QPalette::Inactive, role, ToQColor(g_dialogText));
    }
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

// ---- Keys and cursors ---------------------------------------------------------------------

int16_t GetAsyncKeyState(int vKey) {
    // Only Escape is tracked; every other key reports 0.
    if (vKey != VK_ESCAPE)
        return 0;
    int16_t state = 0;
    // Bit 15 means held now, and bit 0 means pressed since the last query. Held through two calls
    // gives 0x8001 on the first call and 0x8000 on the second; a press and release between calls
    // gives 0x0001.
    if (g_escapeDown)
        state = static_cast<int16_t>(state | static_cast<int16_t>(0x8000));
    if (g_escapePressedSinceQuery)
        state = static_cast<int16_t>(state | 0x0001);
    // Reading clears the record, so only one caller sees each press in bit 0.
    g_escapePressedSinceQuery = false;
    return state;
}

void BeginWaitCursor() {
    // Only the first request sets the cursor. Without a QApplication the count still changes, so
    // later calls stay balanced.
    if (g_waitCursorCount++ == 0 && qApp != nullptr)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWaitCursor() {
    // An unmatched end is ignored, so the count never drops below zero.
    if (g_waitCursorCount == 0)
        return;
    if (--g_waitCursorCount == 0 && qApp != nullptr)
        QApplication::restoreOverrideCursor();
}

int AfxGetWaitCursorCount() { return g_waitCursorCount; }

void AfxCancelMode() {
    if (qApp == nullptr)
        return;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // Every widget of the application is checked, not only those of the active window.
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* key = dynamic_cast<KeyWidget*>(w))
            key->cancelMode();
    }
}

CWnd* AfxGetLastActivePopup(CWnd* pMainWnd) {
    CDialog* top = AfxTopModalDialog();
    return top != nullptr ? top : pMainWnd;
}

// ---- The start-up sequence ----------------------------------------------------------------

void AfxPrepareToolkit() {
    // Key faces and dialog units are pixel art: a screen scaled by a fraction (150 %) gets the
    // nearest whole number of device pixels per pixel, so no face pixel is smeared or drawn at
    // two sizes. QT_SCALE_FACTOR_ROUNDING_POLICY still lets the player choose otherwise.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

void AfxInitFramework() {
    // The static pointer makes the toolkit setup run once per process; the title and help path
    // below are set again on every call.
    static KeyFilter* filter = nullptr;
    if (filter == nullptr && qApp != nullptr) {
        // The loop does not end when the last window closes.
        QApplication::setQuitOnLastWindowClosed(false);
        // If the "Windows" style cannot be created, the toolkit's default style stays.
        if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
            QApplication::setStyle(style);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        font.setBold(true);
        QApplication::setFont(font);
        filter = new KeyFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }

    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    if (app->m_pszAppName.empty())
        app->m_pszAppName = LoadString(AFX_IDS_APP_TITLE);
    app->m_pszHelpFilePath = AfxHelpPathFor(AfxGetModuleFileName());
}

int AfxWinMain(int argc, char** argv) {
    // QApplication keeps a reference to argc, so the count must outlive the object; a
    // function-local static does.
    static int s_argc = argc;
    AfxPrepareToolkit();
    // The DPI rounding policy must be set before this constructor runs, which is why
    // AfxPrepareToolkit comes first.
    QApplication qtApp(s_argc, argv);
    // Framework initialisation: title, help file, look and the key filter.
    AfxInitFramework();
    AfxInstallSessionEnd();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 0;
    // Our program never runs a loop of its own: its start-up routine returns FALSE.
    if (app->InitApplication() && app->InitInstance())
        QApplication::exec();
    // ExitInstance runs even when initialisation fails, and its return value becomes the process
    // exit code.
    return app->ExitInstance();
}
