// The game: loading the words, New Game, stepping letters by key clicks, Enter and Give Up.
#include "dictionary/key_letters.h"
#include "dictionary/word_rule.h"
#include "window/keypad_dlg.h"

// Enter and all ten keys share one flag. During a game the calls use (FALSE, TRUE, TRUE), and
// between games (TRUE, FALSE, FALSE).
void CKeypadDlg::EnableControls(BOOL newGame, BOOL giveUp, BOOL enterAndKeys) {
    GetDlgItem(IDC_NEWGAME)->EnableWindow(newGame);
    GetDlgItem(IDC_GIVEUP)->EnableWindow(giveUp);
    GetDlgItem(IDC_ENTER)->EnableWindow(enterAndKeys);
    for (int k = 0; k < KEY_COUNT; ++k)
        GetDlgItem(IDC_KEY1 + k)->EnableWindow(enterAndKeys);
}

// The key handlers are shared by all ten keys, so the key is found by the focus bit in its button
// state; -1 when no key has focus.
int16_t CKeypadDlg::FocusedKeyIndex() {
    for (int16_t i = 0; i < KEY_COUNT; ++i) {
        if ((m_keys[i].SendMessage(BM_GETSTATE, 0, 0) & BST_FOCUS) != 0)
            return i;
    }
    return -1;
}

// The whole window is disabled for the length of the load, and the Load button stays disabled
// afterwards.
void CKeypadDlg::OnLoadDictionary() {
    EnableWindow(FALSE);
    GetDlgItem(IDC_LOAD)->EnableWindow(FALSE);
    m_dictionary.Load();
    EnableWindow(TRUE);
}

// A key index of 3 for a letter gives face set "IDB_3" and bitmaps IDB_3U, IDB_3D, IDB_3F and
// IDB_3X. The set's name stays in the key's window text for OnKeyClicked to read back. Keys past
// the word's length are hidden with empty labels.
void CKeypadDlg::OnNewGame() {
    m_startTime = AfxTime();
    RefreshScoreboard();
    EnableControls(FALSE, TRUE, TRUE);
    m_dictionary.PickRandomWord(m_word);

    for (int i = 0; i < KEY_COUNT; ++i) {
        CWnd* label = GetDlgItem(IDC_LETTER1 + i);
        if (i < static_cast<int>(m_word.size())) {
            CString faceSet;
            FormatString(faceSet, "IDB_%1d", KeyIndexOfLetter(m_word[static_cast<size_t>(i)]));
            m_keys[i].ShowWindow(SW_SHOW);
            label->SetWindowText("?");
            m_keys[i].SetWindowText(faceSet);
            m_keys[i].LoadBitmaps((faceSet + "U").c_str(), (faceSet + "D").c_str(),
                                  (faceSet + "F").c_str(), (faceSet + "X").c_str());
            m_keys[i].InvalidateRect(nullptr, TRUE);
        } else {
            m_keys[i].ShowWindow(SW_HIDE);
            label->SetWindowText("");
        }
    }
}

void CKeypadDlg::OnKeyClicked() {
    const int16_t k = FocusedKeyIndex();
    if (k < 0)
        return; // no key holds the focus: nothing to step

    CString faceSet;
    m_keys[k].GetWindowText(faceSet);
    // The last character of the face-set name picks the letter group; an empty name also yields no
    // group.
    const char* group = faceSet.empty() ? nullptr : GroupOfDigit(faceSet.back());
    if (group == nullptr)
        return; // the blank set has no letters to step through

    CString text;
    GetDlgItem(IDC_LETTER1 + k)->GetWindowText(text);
    // A "?" label or a letter outside the group leaves pos at -1, so next is 0 and the first
    // letter shows. The last letter wraps back to the first.
    char c = text.empty() ? group[0] : text[0];
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 32);

    const int length = static_cast<int>(std::char_traits<char>::length(group));
    int pos = -1;
    for (int i = 0; i < length; ++i) {
        if (group[i] == c) {
            pos = i;
            break;
        }
    }
    const int next = pos + 1 < length ? pos + 1 : 0;
    GetDlgItem(IDC_LETTER1 + k)->SetWindowText(CString(1, group[next]));
}

void CKeypadDlg::OnKeyDoubleClicked() {
    const int16_t k = FocusedKeyIndex();
    if (k < 0)
        return;
    // Handled as a press and release of the space bar: one more click, before we return.
    m_keys[k].SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    m_keys[k].SendMessage(WM_KEYUP, VK_SPACE, 0);
}

// The guess joins all ten labels, so hidden keys add nothing and an unstepped "?" stays in it. A
// stored word wins. A valid unknown word asks to be added: Yes adds it and wins, No resumes the
// game. Anything else shows an error and leaves the controls as they were.
void CKeypadDlg::OnEnter() {
    CString guess;
    for (int i = 0; i < KEY_COUNT; ++i) {
        CString letter;
        GetDlgItem(IDC_LETTER1 + i)->GetWindowText(letter);
        guess += letter;
    }

    if (m_dictionary.ContainsWord(guess)) {
        // Controls are switched off before the box opens, so nothing can be clicked while it
        // waits.
        EnableControls(TRUE, FALSE, FALSE);
        MessageBox(LoadString(IDS_SOLVED), LoadString(IDS_APP_TITLE), MB_OK);
        ++m_gamesPlayed;
        ++m_gamesWon;
        RefreshScoreboard();
    } else if (IsValidWord(guess)) {
        EnableControls(TRUE, FALSE, FALSE);
        CString question;
        FormatString(question, LoadString(IDS_NOT_IN_DICT).c_str(), guess.c_str());
        if (MessageBox(question, LoadString(IDS_APP_TITLE), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // In the store before the solved box: a logout while the box is open saves it.
            m_dictionary.AddWord(guess);
            MessageBox(LoadString(IDS_SOLVED), LoadString(IDS_APP_TITLE), MB_OK);
            ++m_gamesPlayed;
            ++m_gamesWon;
            RefreshScoreboard();
        } else {
            EnableControls(FALSE, TRUE, TRUE);
        }
    } else {
        CString text;
        FormatString(text, LoadString(IDS_INVALID_WORD).c_str(), guess.c_str());
        ShowError(text);
    }
}

// Counts as played but not won. The word fills the labels only after the box closes, at most one
// letter per key.
void CKeypadDlg::OnGiveUp() {
    EnableControls(TRUE, FALSE, FALSE);
    CString text;
    FormatString(text, LoadString(IDS_WORD_WAS).c_str(), m_word.c_str());
    MessageBox(text, LoadString(IDS_APP_TITLE), MB_OK | MB_ICONINFORMATION);
    for (size_t i = 0; i < m_word.size() && i < KEY_COUNT; ++i)
        GetDlgItem(IDC_LETTER1 + static_cast<int>(i))->SetWindowText(CString(1, m_word[i]));
    ++m_gamesPlayed;
    RefreshScoreboard();
}

void CKeypadDlg::ShowError(const CString& text) {
    ::MessageBox(GetActiveWindow(), text, LoadString(IDS_ERROR_TITLE), MB_OK);
}
