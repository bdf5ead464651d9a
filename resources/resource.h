// Resource ids: dialog templates, controls, strings and the timer.
#pragma once

#include "dictionary/dictionary_strings.h"

// Dialog templates.
constexpr unsigned IDD_KEYPAD = 101;
constexpr unsigned IDD_ABOUT = 102;

// Controls of the main window.
constexpr int IDC_ENTER = 104;
constexpr int IDC_ABOUT = 105;
constexpr int IDC_HELP = 106;
constexpr int IDC_NEWGAME = 107;
constexpr int IDC_GIVEUP = 108;
constexpr int IDC_PLAYED = 109;
constexpr int IDC_WON = 110;
constexpr int IDC_PERCENT = 111;
constexpr int IDC_ELAPSED = 112;
constexpr int IDC_CURRENT = 113;
constexpr int IDC_LOAD = 115;
constexpr int IDC_KEY1 = 201; // keys 201..210
constexpr int IDC_LETTER1 = 220; // letter labels 220..229
constexpr int KEY_COUNT = 10;

// Strings. The dictionary file's own (100 to 104, 111, 112, 114, 116 to 146) are declared with
// it, below the resources.
constexpr unsigned IDS_OUT_OF_MEMORY = 105;
constexpr unsigned IDS_INVALID_WORD = 106;
constexpr unsigned IDS_SOLVED = 107;
constexpr unsigned IDS_NOT_IN_DICT = 109;
constexpr unsigned IDS_HELP_FILE = 113;
constexpr unsigned IDS_WORD_WAS = 115;
constexpr unsigned AFX_IDS_APP_TITLE = 0xE000;

// The clock.
constexpr unsigned ID_CLOCK_TIMER = 1;
