// Leaving the game (Exit, close box, Escape filtered out), the Help button and the About box.
#include "window/about_dlg.h"
#include "window/keypad_dlg.h"

void CKeypadDlg::OnOK() {
    m_dictionary.Save();
    WinHelp(0, HELP_QUIT);
    CDialog::OnOK();
}

void CKeypadDlg::OnCancel() {
    // Escape arrives as cancel; it must never close the game.
    if ((GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0)
        return;
    OnOK();
}

void CKeypadDlg::OnClose() { OnOK(); }

void CKeypadDlg::OnHelpButton() { WinHelp(0, HELP_CONTENTS); }

void CKeypadDlg::OnAbout() {
    CAboutDlg about(this);
    about.DoModal();
}
