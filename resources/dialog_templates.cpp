// Dialog templates 101 (the main window) and 102 (the About box) as data.
#include "resources/dialog_templates.h"

#include "platform/afxres.h"
#include "resources/resource.h"

namespace {
// These are the style sets for the controls below. WS_GROUP on each scoreboard and time label
// starts a new group at that label.
constexpr DWORD kGroupBox = WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
constexpr DWORD kGroupLabel = WS_VISIBLE | SS_LEFT | WS_GROUP;
// Keys are drawn by the program and start disabled.
constexpr DWORD kKey = WS_VISIBLE | BS_OWNERDRAW | WS_DISABLED;
constexpr DWORD kButton = WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP;
// An id of -1 keeps a control out of GetDlgItem's reach, since GetDlgItem returns nullptr for it.
constexpr int kNone = -1;

// Each key gives two items: its letter label at y 81 above a 24 by 24 key at y 96, both numbered
// up from their first id by k. So k 3 gives IDC_LETTER1 + 3 at x 90 and IDC_KEY1 + 3 at x 89, and
// every key starts with the IDB_1 face.
#define LETTER_AND_KEY(k, labelX, keyX)                                                            \
    {ControlKind::Label, IDC_LETTER1 + (k), labelX, 81, 14, 8, "", kLabel},                        \
        {ControlKind::OwnerDrawButton, IDC_KEY1 + (k), keyX, 96, 24, 24, "IDB_1", kKey}

// These are the main window's controls. Enter and Give Up start disabled, and Load, lacking
// WS_VISIBLE, starts hidden.
const DLGITEMTEMPLATE kKeypadItems[] = {
    {ControlKind::GroupBox, kNone, 5, 5, 98, 53, "Scoreboard", kGroupBox},
    {ControlKind::Label, kNone, 12, 20, 53, 9, "Games Played:", kGroupLabel},
    {ControlKind::Label, IDC_PLAYED, 72, 20, 20, 9, "0", kGroupLabel},
    {ControlKind::Label, kNone, 12, 32, 53, 9, "Games Won:", kGroupLabel},
    {ControlKind::Label, IDC_WON, 72, 32, 20, 9, "0", kGroupLabel},
    {ControlKind::Label, kNone, 12, 44, 53, 9, "Percent Won:", kGroupLabel},
    {ControlKind::Label, IDC_PERCENT, 72, 44, 20, 9, "0", kGroupLabel},
    {ControlKind::GroupBox, kNone, 191, 5, 84, 53, "Time", kGroupBox},
    {ControlKind::Label, kNone, 198, 24, 28, 8, "Current:", kGroupLabel},
    {ControlKind::Label, IDC_CURRENT, 234, 24, 35, 8, "", kGroupLabel},
    {ControlKind::Label, kNone, 198, 36, 28, 8, "Elapsed:", kGroupLabel},
    {ControlKind::Label, IDC_ELAPSED, 234, 36, 35, 8, "", kGroupLabel},
    {ControlKind::GroupBox, kNone, 5, 67, 270, 78, "Word", kGroupBox},
    LETTER_AND_KEY(0, 12, 11),
    LETTER_AND_KEY(1, 38, 37),
    LETTER_AND_KEY(2, 64, 63),
    LETTER_AND_KEY(3, 90, 89),
    LETTER_AND_KEY(4, 116, 115),
    LETTER_AND_KEY(5, 142, 141),
    LETTER_AND_KEY(6, 168, 167),
    LETTER_AND_KEY(7, 193, 193),
    LETTER_AND_KEY(8, 219, 219),
    LETTER_AND_KEY(9, 245, 245),
    {ControlKind::PushButton, IDC_ENTER, 11, 126, 29, 14, "&Enter",
     WS_VISIBLE | BS_DEFPUSHBUTTON | WS_DISABLED | WS_TABSTOP},
    {ControlKind::PushButton, IDC_NEWGAME, 7, 153, 44, 14, "&New Game", kButton},
    {ControlKind::PushButton, IDC_GIVEUP, 54, 153, 42, 14, "&Give Up", kButton | WS_DISABLED},
    {ControlKind::PushButton, IDC_HELP, 133, 153, 27, 14, "&Help", kButton},
    {ControlKind::PushButton, IDC_ABOUT, 164, 153, 36, 14, "&About ...", kButton},
    {ControlKind::PushButton, IDOK, 244, 153, 30, 14, "E&xit",
     WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::PushButton, IDC_LOAD, 123, 11, 35, 16, "Load", BS_PUSHBUTTON},
};

// The item count comes from the array's size, so adding or removing an item in kKeypadItems needs
// no other change.
const DLGTEMPLATE kKeypad = {"Zintok", "System", 8, 0, 0, 281, 171,
                             WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                                 DS_MODALFRAME | DS_SETFONT,
                             kKeypadItems, static_cast<int>(sizeof kKeypadItems / sizeof kKeypadItems[0])};

// These are the About box's controls: its text labels, OK as the default button, and the icon
// named ICON.
const DLGITEMTEMPLATE kAboutItems[] = {
    {ControlKind::Label, kNone, 9, 101, 136, 29,
     "The Zintok developers.\nHow to play: press F1 for\nthe manual.", kLabel},
    {ControlKind::PushButton, IDOK, 65, 140, 24, 14, "&OK", WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::Label, kNone, 9, 7, 97, 9, "Zintok v. 1.02", kLabel},
    {ControlKind::Label, kNone, 9, 25, 93, 29,
     "Copyright \xA9 2026\nThe Zintok developers.\nMIT License.", kLabel},
    {ControlKind::Icon, kNone, 118, 7, 18, 20, "ICON", WS_VISIBLE | SS_ICON},
    {ControlKind::Label, kNone, 9, 57, 136, 38,
     "Zintok is free software. You may\ncopy, share and change it freely\nunder the MIT License. It was\nwritten for you by:",
     kLabel},
};

// The count is taken from kAboutItems the same way as for the main window.
const DLGTEMPLATE kAbout = {"About Zintok", "System", 8, 12, 17, 145, 160,
                            WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                            kAboutItems, static_cast<int>(sizeof kAboutItems / sizeof kAboutItems[0])};
} // namespace

// The pointer returned is to static data and stays valid for the whole run. Only IDD_KEYPAD and
// IDD_ABOUT are known; every other id gives nullptr.
const DLGTEMPLATE* FindProgramDialog(unsigned id) {
    if (id == IDD_KEYPAD)
        return &kKeypad;
    if (id == IDD_ABOUT)
        return &kAbout;
    return nullptr;
}
