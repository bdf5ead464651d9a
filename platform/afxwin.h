// The platform's front door: everything the game's code calls, and nothing else.
//
// A stand-in for the old application framework over Qt 6 Widgets, in the framework's own names:
// the application object and its start-up, windows and dialogs built from templates, controls
// addressed by id, event tables, message boxes, timers, the keys' bitmap buttons, the wait cursor,
// the clock and the shell services. No Qt type shows here. The resources' vocabulary is in
// platform/afxres.h; what tests may reach beyond this is in platform/testing.h; every other file
// of platform/ is its inside.
#pragma once

#include <ctime>
#include <memory>
#include <vector>

#include "platform/afxres.h"

class CWnd;
struct AfxInside; // the platform's own code, which reaches what these classes keep to themselves

// ---- Event tables ------------------------------------------------------------------------------
// A class declares DECLARE_MESSAGE_MAP() and defines its table with BEGIN_MESSAGE_MAP(class, base),
// entries, END_MESSAGE_MAP(); handlers take no arguments (OnTimer takes the timer's id). Lookup
// walks the chain of tables to the base's; a command nobody in a window maps goes on to the
// application object.

class CCmdTarget;
// What the macros below expand to: a table of entries, chained to the base class's table.
using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_UINT = void (CCmdTarget::*)(UINT);
enum AfxSig { AfxSig_end = 0, AfxSig_vv, AfxSig_vw };
struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_COMMAND, WM_TIMER, WM_CLOSE
    UINT nCode;    // notification code for WM_COMMAND
    UINT nID;      // control or command id; 0 for window messages
    AfxSig nSig;
    AFX_PMSG pfn;          // AfxSig_vv
    AFX_PMSG_UINT pfnUint; // AfxSig_vw
};
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Anything with an event table: the application object and every window.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // This object's table.
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    // The table of this very class, for the chain.
    static const AFX_MSGMAP* GetThisMessageMap();
    // Runs the first handler for the command, or for the window message (WM_TIMER, WM_CLOSE), in
    // this object's chain of tables; FALSE when there is none.
    BOOL OnCmdMsg(UINT nID, UINT nCode);
    BOOL OnWndMsg(UINT message, WPARAM wParam);

private:
    friend struct AfxInside;
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
};

// clang-format off
// In the class: the class has a table of its own.
#define DECLARE_MESSAGE_MAP()                                                                      \
public:                                                                                            \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

// Beside the class: its table, entries between the two.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    {0, 0, 0, AfxSig_end, nullptr, nullptr}                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }

// A command with this id (a menu command, or a button's BN_CLICKED).
#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, 0, static_cast<UINT>(id), AfxSig_vv, static_cast<AFX_PMSG>(&ThisClass::memberFxn), \
     nullptr},
// A click on the button or key with this id.
#define ON_BN_CLICKED(id, memberFxn)                                                               \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), AfxSig_vv,                                     \
     static_cast<AFX_PMSG>(&ThisClass::memberFxn), nullptr},
// A double click on the key with this id.
#define ON_BN_DOUBLECLICKED(id, memberFxn)                                                         \
    {WM_COMMAND, BN_DOUBLECLICKED, static_cast<UINT>(id), AfxSig_vv,                               \
     static_cast<AFX_PMSG>(&ThisClass::memberFxn), nullptr},
// Every timer's tick, to OnTimer(UINT id).
#define ON_WM_TIMER()                                                                              \
    {WM_TIMER, 0, 0, AfxSig_vw, nullptr, static_cast<AFX_PMSG_UINT>(&ThisClass::OnTimer)},
// The window's close request, to OnClose().
#define ON_WM_CLOSE()                                                                              \
    {WM_CLOSE, 0, 0, AfxSig_vv, static_cast<AFX_PMSG>(&ThisClass::OnClose), nullptr},
// clang-format on

// ---- The application object ------------------------------------------------------------------

// The one application object; built before the start-up sequence runs.
class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;

    // The start-up routine: runs the main window; returns FALSE to end the program.
    virtual BOOL InitInstance();
    // The help request of the main window, with the same values.
    virtual void WinHelp(DWORD dwData, UINT nCmd);
    // Background and text colour of every dialog and message box from now on.
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192),
                          COLORREF clrCtlText = RGB(0, 0, 0));
    // The icon resource of that name, for SetClassIcon.
    HICON LoadIcon(const char* name) const;

    CString m_pszAppName;       // the application title, the caption of the platform's own boxes
    CString m_pszHelpFilePath;  // the executable's path with ".HLP" for its extension
    CWnd* m_pMainWnd = nullptr; // the main window while it runs

private:
    friend struct AfxInside;
    // The start-up sequence's steps around InitInstance; nothing of the program overrides them.
    friend int AfxWinMain(int argc, char** argv);
    virtual BOOL InitApplication();
    virtual int ExitInstance();

    COLORREF m_dialogBk = RGB(192, 192, 192);
    COLORREF m_dialogText = RGB(0, 0, 0);
};

// The one application object, or nullptr before it is built.
CWinApp* AfxGetApp();

// The start-up sequence: starts the toolkit, sets up the framework and runs the application
// object's InitInstance; returns the process exit code, 0 also after the fatal-error exit.
int AfxWinMain(int argc, char** argv);

// ---- Windows and their controls ----------------------------------------------------------------

// A rectangle of a window, in pixels.
struct RECT {
    int left, top, right, bottom;
};

// A window or a control of a dialog, addressed by id. A control's object is attached to it by the
// dialog (or by SubclassDlgItem) and knows it only while the dialog's window exists.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The control of this window with that id, or nullptr.
    CWnd* GetDlgItem(int nID) const;
    // The window's own flag, as the old system kept it: a control of a disabled window is still
    // enabled by itself. EnableWindow returns TRUE when the window was disabled.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    // SW_SHOW or SW_HIDE; returns TRUE when the window was shown.
    BOOL ShowWindow(int nCmdShow);
    // A label's or button's text, or a window's caption.
    void SetWindowText(const CString& text);
    void GetWindowText(CString& text) const;
    // Paints the rectangle again (nullptr: all of it).
    void InvalidateRect(const RECT* rect, BOOL bErase = TRUE);

    // Handled before it returns; a key takes BM_GETSTATE, and WM_KEYDOWN/WM_KEYUP with VK_SPACE.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Handled later, from the running modal loop.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // A WM_TIMER to this window every nElapse ms, in every modal loop; 0 when refused.
    UINT SetTimer(UINT nIDEvent, UINT nElapse, void (*lpfnTimer)() = nullptr);
    BOOL KillTimer(UINT nIDEvent);

    // A message box owned by this window (see ::MessageBox).
    int MessageBox(const CString& text, const CString& caption, UINT nType = MB_OK);
    // Centres the window on its screen, kept on the screen.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // The icon the desktop shows for this window.
    void SetClassIcon(HICON icon);
    // The help request (HELP_CONTENTS, HELP_QUIT); "Failed to launch help." when it fails.
    virtual void WinHelp(DWORD dwData, UINT nCmd);

protected:
    // Takes over the control of pParent with this id, so its messages come to this object.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // Default processing of the message being handled.
    LRESULT Default();
    // A command: this object's table, then the application object's.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

private:
    friend struct AfxInside;
    // Every message from the toolkit arrives here, through the platform's one way in.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd = nullptr;
};

// The top-level window that is active now, or nullptr.
CWnd* GetActiveWindow();

// ---- Dialogs -----------------------------------------------------------------------------------

// A dialog built from a template; the main window and the About box are dialogs.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Builds the window from the template, initialises it and runs it until EndDialog; the
    // owner is disabled meanwhile. Returns the end result, -1 without a template. Ended while it
    // initialises, it is never shown.
    int DoModal();
    // Ends the modal run with this result.
    void EndDialog(int nResult);

    // Before the dialog is shown; TRUE gives the first tab stop the focus.
    virtual BOOL OnInitDialog();
    // The dialog's defaults: OK and Cancel end it with IDOK and IDCANCEL; a close request (close
    // box, Alt+F4) is the cancel command unless the dialog maps WM_CLOSE itself.
    virtual void OnOK();
    virtual void OnCancel();
    void OnClose();

    DECLARE_MESSAGE_MAP()

private:
    friend struct AfxInside;
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    // Handles for the controls that no object takes over; they live as long as the window.
    std::vector<std::unique_ptr<CWnd>> m_plainItems;
    std::vector<HWND> m_controls; // in template order

    void CreateFromTemplate(const DLGTEMPLATE& tmpl);
    void DestroyWindow();
};

// ---- The keys ----------------------------------------------------------------------------------

struct AfxKeyFaces;    // the four faces a key holds
struct DRAWITEMSTRUCT; // what a key is asked to paint

// A key: an owner-drawn button that paints one of four bitmap faces (up, down, focus, disabled)
// by its state, reports a click, and a double click as a click and then BN_DOUBLECLICKED.
class CBitmapButton : public CWnd {
public:
    CBitmapButton();
    ~CBitmapButton() override;

    // Takes over the control with that id, loads the face set its text names ("IDB_3": "IDB_3U",
    // "IDB_3D", "IDB_3F", "IDB_3X") and sizes the key to its up face.
    BOOL AutoLoad(UINT nID, CWnd* pParent);
    // Replaces the four faces, releasing the old ones; the up face is required. Neither resizes
    // nor paints the key.
    BOOL LoadBitmaps(const char* up, const char* down = nullptr, const char* focus = nullptr,
                     const char* disabled = nullptr);

private:
    friend struct AfxInside;
    std::unique_ptr<AfxKeyFaces> m_faces;

    // Makes the key exactly as large as its up face.
    void SizeToContent();
    // Paints the face for the state the request carries: down, focus, disabled, else up.
    void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct);
};

// ---- Message boxes, strings, the wait cursor, the keyboard -------------------------------------

// A box with the text, caption, one button set and one icon (MB_ flags), modal to its owner (or to
// no window); returns IDOK, IDYES or IDNO, IDRETRY or IDCANCEL. The clock goes on ticking
// meanwhile.
int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT flags);

// The string with this id from the program's string table, or an empty string.
CString LoadString(UINT id);

// The wait cursor shows while at least one request for it is open.
void BeginWaitCursor();
void EndWaitCursor();

// For VK_ESCAPE: bit 0x8000, the key is down now; bit 0x0001, it was pressed since the previous
// query. Any other key reads 0.
int16_t GetAsyncKeyState(int vKey);

// Waiting without freezing: while one is alive, Pause lets the program's windows paint and their
// timers tick; input waits. A request to end the program (a signal, the main window's close box)
// that comes meanwhile is handled once the last wait is over.
class AfxLiveWait {
public:
    AfxLiveWait();
    ~AfxLiveWait();
    AfxLiveWait(const AfxLiveWait&) = delete;
    AfxLiveWait& operator=(const AfxLiveWait&) = delete;

    // About this many milliseconds (without a toolkit: sleeps).
    void Pause(int milliseconds);
};

// ---- Time --------------------------------------------------------------------------------------

// Seconds since 1970 as the run-time library's time() gives them, in the system's own width, so
// the clock goes on past 2038.
time_t AfxTime();

// Milliseconds since the system started.
DWORD GetTickCount();

// A moment in time, formatted by strftime on the local time into 128 bytes ("" when that fails).
class CTime {
public:
    explicit CTime(time_t t) : m_time(t) {}
    CString Format(const char* format) const;

private:
    time_t m_time;
};

// A span of time in the original's 32-bit arithmetic: a difference of two times is taken modulo
// 2^32 seconds, and the format's divisions truncate, so negative spans print their minus signs.
class CTimeSpan {
public:
    explicit CTimeSpan(time_t seconds)
        : m_span(static_cast<int32_t>(static_cast<uint32_t>(seconds))) {}
    // %D days, %H hours of the day, %M minutes, %S seconds; any other character after % stands
    // for itself.
    CString Format(const char* format) const;

private:
    int32_t m_span;
};

// ---- Shell services ----------------------------------------------------------------------------

// The executable's directory, ending in its separator. Without an absolute path for the
// executable it takes the fatal-error exit: the dictionary must never be read or saved in
// whatever folder the program happened to be started from.
CString GetAppDirectory();

// Thrown by the fatal-error exit; only the application's start-up routine catches it.
struct CReturnToStartup {};

// The fatal-error exit: leaves every handler and modal run and returns to the start-up routine.
[[noreturn]] void AbortToStartup();

// printf-style formatting into a buffer of 1024 characters (terminating NUL included).
void FormatString(CString& result, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
