// The front door's first half: what the program's resources and handlers are written in.
//
// The platform's ids, messages, styles and flags, and the descriptions of strings, pictures and
// dialog templates that the program hands the platform once, before it starts. The game's code
// includes platform/afxwin.h, which includes this; resources/ needs this alone.
#pragma once

#include "base/basic_types.h"

// ---- Basic types ------------------------------------------------------------------------------

using WPARAM = uintptr_t;  // a message's first parameter
using LPARAM = intptr_t;   // a message's second parameter
using LRESULT = intptr_t;  // a message's result
using COLORREF = uint32_t; // a colour, 0x00BBGGRR

struct HWND__;             // a window of the toolkit; only the platform looks inside
using HWND = HWND__*;      // a window's handle
using HICON = const char*; // an icon, known by its resource name

// A colour from its red, green and blue parts.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The low 16 bits of a value.
constexpr WORD LOWORD(uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
// A command message's first parameter: the control's id, then its notification code.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return static_cast<WPARAM>(lo) | (static_cast<WPARAM>(hi) << 16);
}

// ---- Results and commands ---------------------------------------------------------------------

// What a dialog's run and a message box end with.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// The help command that F1 sends the application object.
constexpr UINT ID_HELP = 0xE145;

// ---- Message boxes: one button set and one icon ------------------------------------------------

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_YESNO = 0x0004;       // Yes is the default
constexpr UINT MB_RETRYCANCEL = 0x0005; // Retry is the default; Escape is Cancel
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;

// ---- Messages and notifications ---------------------------------------------------------------

constexpr UINT WM_CLOSE = 0x0010;    // the window's close request (close box, Alt+F4)
constexpr UINT WM_KEYDOWN = 0x0100;  // sent to a key with VK_SPACE: the key is pressed...
constexpr UINT WM_KEYUP = 0x0101;    // ...and released, which clicks it before the call returns
constexpr UINT WM_COMMAND = 0x0111;  // a command: MAKEWPARAM(id, notification code)
constexpr UINT WM_TIMER = 0x0113;    // a timer's tick; the first parameter is its id
constexpr UINT BM_GETSTATE = 0x0402; // a button's state: BST_PUSHED, BST_FOCUS
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;
constexpr WORD BN_CLICKED = 0;       // a button was clicked
constexpr WORD BN_DOUBLECLICKED = 5; // a key was double-clicked (after one click)

// Virtual keys.
constexpr int VK_SPACE = 0x20;
constexpr int VK_ESCAPE = 0x1B;

// ShowWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Help requests: show the help file's contents, or release the help viewer.
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTENTS = 0x0003;

// ---- Window and control styles of the templates -----------------------------------------------

constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000; // starts a group the arrow keys move within
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000; // shares its bit with WS_GROUP, as on the original
constexpr DWORD DS_MODALFRAME = 0x00000080;
constexpr DWORD DS_SETFONT = 0x00000040;
constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_GROUPBOX = 0x00000007;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;
constexpr DWORD SS_LEFT = 0x00000000;
constexpr DWORD SS_ICON = 0x00000003;

// ---- The program's resources ------------------------------------------------------------------

// A picture as 32-bit 0xAARRGGBB pixels, row by row from the top-left; alpha 0 is transparent.
struct CPixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;

    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y * width + x)]; }
};

// One control of a dialog template; positions and sizes in dialog units.
enum class ControlKind { GroupBox, Label, PushButton, OwnerDrawButton, Icon };
struct DLGITEMTEMPLATE {
    ControlKind kind;
    int id; // -1: never addressed
    int x, y, cx, cy;
    const char* text; // for an icon: the icon resource's name
    DWORD style;
};

// A dialog template: caption, font, place and size in dialog units, style, controls in order.
struct DLGTEMPLATE {
    const char* caption;
    const char* fontName;
    int fontPointSize;
    int x, y, cx, cy;
    DWORD style;
    const DLGITEMTEMPLATE* items;
    int itemCount;
};

// Where the platform finds the program's resources; each answers nullptr or false when it has none.
struct AFX_RESOURCES {
    const char* (*findString)(UINT id);
    bool (*findBitmap)(const char* name, CPixelImage& out); // e.g. "IDB_3U"
    bool (*findIcon)(const char* name, CPixelImage& out);   // e.g. "ICON"
    const DLGTEMPLATE* (*findDialog)(UINT id);
    // Optional: what a picture shows, in words for screen readers: a bitmap ("IDB_3U") or an
    // icon ("ICON").
    const char* (*describeImage)(const char* name) = nullptr;
    // Optional: the string that tells the player a handler ran out of memory; 0 for none.
    UINT outOfMemoryString = 0;
    // Optional: how screen readers should say a label's text where it does not say itself
    // ("?" -> "no letter chosen").
    const char* (*describeText)(const char* text) = nullptr;
};
// The program registers its resources once, before the framework starts.
void AfxSetResources(const AFX_RESOURCES& resources);
