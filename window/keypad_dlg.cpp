// The main window: construction, initialisation, destruction and its event table.
#include "window/keypad_dlg.h"

// All ten key ids send clicks to OnKeyClicked and double clicks to OnKeyDoubleClicked. These tell
// keys apart by focus, so every added key needs entries of both kinds here.
BEGIN_MESSAGE_MAP(CKeypadDlg, CDialog)
    ON_BN_CLICKED(IDC_KEY1, OnKeyClicked)
    ON_BN_DOUBLECLICKED(IDC_KEY1, OnKeyDoubleClicked)
    ON_BN_CLICKED(IDC_ABOUT, OnAbout)
    ON_BN_CLICKED(IDC_NEWGAME, OnNewGame)
    ON_BN_CLICKED(IDC_ENTER, OnEnter)
    ON_BN_CLICKED(IDC_GIVEUP, OnGiveUp)
    ON_BN_CLICKED(IDC_HELP, OnHelpButton)
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_LOAD, OnLoadDictionary)
    ON_BN_CLICKED(IDC_KEY1 + 1, OnKeyClicked)
    ON_BN_CLICKED(IDC_KEY1 + 2, OnKeyClicked)
    ON_BN_CLICKED(IDC_KEY1 + 3, OnKeyClicked)
    ON_BN_CLICKED(IDC_KEY1 + 4, OnKeyClicked)
    ON_BN_CLICKED(IDC_KEY1 + 5, OnKeyClicked)
    ON_BN_CLICKED(IDC_KEY1 + 6, OnKeyClicked)
    ON_BN_CLICKED(IDC_KEY1 + 7, OnKeyClicked)
    ON_BN_CLICKED(IDC_KEY1 + 8, OnKeyClicked)
    ON_BN_CLICKED(IDC_KEY1 + 9, OnKeyClicked)
    ON_BN_DOUBLECLICKED(IDC_KEY1 + 1, OnKeyDoubleClicked)
    ON_BN_DOUBLECLICKED(IDC_KEY1 + 2, OnKeyDoubleClicked)
    ON_BN_DOUBLECLICKED(IDC_KEY1 + 3, OnKeyDoubleClicked)
    ON_BN_DOUBLECLICKED(IDC_KEY1 + 4, OnKeyDoubleClicked)
    ON_BN_DOUBLECLICKED(IDC_KEY1 + 5, OnKeyDoubleClicked)
    ON_BN_DOUBLECLICKED(IDC_KEY1 + 6, OnKeyDoubleClicked)
    ON_BN_DOUBLECLICKED(IDC_KEY1 + 7, OnKeyDoubleClicked)
    ON_BN_DOUBLECLICKED(IDC_KEY1 + 8, OnKeyDoubleClicked)
    ON_BN_DOUBLECLICKED(IDC_KEY1 + 9, OnKeyDoubleClicked)
END_MESSAGE_MAP()

CKeypadDlg::CKeypadDlg(CWnd* pParent)
    : CDialog(IDD_KEYPAD, pParent), m_gamesPlayed(0), m_gamesWon(0), m_startTime(AfxTime()) {}

CKeypadDlg::~CKeypadDlg() {
    KillTimer(ID_CLOCK_TIMER);
}

// Each key button is bound to m_keys[k] and given the blank IDB_0 face set until a game sets its
// own.
BOOL CKeypadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    SetClassIcon(AfxGetApp()->LoadIcon("ICON"));
    for (int k = 0; k < KEY_COUNT; ++k) {
        m_keys[k].AutoLoad(static_cast<UINT>(IDC_KEY1 + k), this);
        m_keys[k].LoadBitmaps("IDB_0U", "IDB_0D", "IDB_0F", "IDB_0X");
        m_keys[k].InvalidateRect(nullptr, TRUE);
    }
    // A one-second timer, delivered to the handler registered by ON_WM_TIMER and killed in the
    // destructor.
    SetTimer(ID_CLOCK_TIMER, 1000);
    // Posted rather than called, so the word file is loaded from the message loop after
    // initialisation returns.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_LOAD, 0), 0);
    return TRUE;
}
