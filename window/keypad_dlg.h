// The main window: the keys, the word store, the secret word, the scoreboard and the clock.
#pragma once

#include "dictionary/word_dictionary.h"
#include "platform/afxwin.h"
#include "resources/resource.h"

class CKeypadDlg : public CDialog {
public:
    explicit CKeypadDlg(CWnd* pParent = nullptr);
    ~CKeypadDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // For tests and tools that look at the game from outside.
    CWordDictionary& GetDictionary() { return m_dictionary; }
    const CString& GetSecretWord() const { return m_word; }
    int16_t GetGamesPlayed() const { return m_gamesPlayed; }
    int16_t GetGamesWon() const { return m_gamesWon; }

protected:
    // Game controller.
    void EnableControls(BOOL newGame, BOOL giveUp, BOOL enterAndKeys);
    int16_t FocusedKeyIndex();
    void OnLoadDictionary();
    void OnNewGame();
    void OnKeyClicked();
    void OnKeyDoubleClicked();
    void OnEnter();
    void OnGiveUp();
    void ShowError(const CString& text);

    // Scoreboard and clock.
    void RefreshScoreboard();
    void OnTimer(UINT nIDEvent);

    // Closing, help and About.
    void OnClose();
    void OnHelpButton();
    void OnAbout();

    CBitmapButton m_keys[KEY_COUNT];
    CWordDictionary m_dictionary;
    CString m_word;
    int16_t m_gamesPlayed;
    int16_t m_gamesWon;
    time_t m_startTime;

    DECLARE_MESSAGE_MAP()
};
