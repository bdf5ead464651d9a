// The scoreboard (played, won, percentage) and the clock (time of day, time of this game).
#include "window/keypad_dlg.h"

void CKeypadDlg::RefreshScoreboard() {
    CString text;
    FormatString(text, "%d", m_gamesPlayed);
    GetDlgItem(IDC_PLAYED)->SetWindowText(text);
    FormatString(text, "%d", m_gamesWon);
    GetDlgItem(IDC_WON)->SetWindowText(text);
    if (m_gamesPlayed == 0) {
        text = "0";
    } else {
        // Division first, then the scaling, then truncation: 2 of 3 shows 66.
        const double ratio = static_cast<double>(m_gamesWon) / static_cast<double>(m_gamesPlayed);
        FormatString(text, "%d", static_cast<int>(ratio * 100.0));
    }
    GetDlgItem(IDC_PERCENT)->SetWindowText(text);
}

void CKeypadDlg::OnTimer(UINT /*nIDEvent*/) {
    GetDlgItem(IDC_CURRENT)->SetWindowText(CTime(AfxTime()).Format("%I:%M:%S"));
    if (!GetDlgItem(IDC_NEWGAME)->IsWindowEnabled()) {
        const CTimeSpan span(AfxTime() - m_startTime);
        GetDlgItem(IDC_ELAPSED)->SetWindowText(span.Format("%H:%M:%S"));
    }
    Default();
}
