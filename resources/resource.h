// Resource ids: dialog templates, controls, strings and the timer.
#pragma once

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

// Strings.
constexpr unsigned IDS_DICT_FILE = 100;
constexpr unsigned IDS_CANT_READ_DICT = 101;
constexpr unsigned IDS_ERROR_TITLE = 102;
constexpr unsigned IDS_FATAL_TITLE = 103;
constexpr unsigned IDS_NO_WORDS = 104;
constexpr unsigned IDS_OUT_OF_MEMORY = 105;
constexpr unsigned IDS_INVALID_WORD = 106;
constexpr unsigned IDS_SOLVED = 107;
constexpr unsigned IDS_NOT_IN_DICT = 109;
constexpr unsigned IDS_TEMP_FILE = 111;
constexpr unsigned IDS_SAVE_NEW_WORDS = 112;
constexpr unsigned IDS_HELP_FILE = 113;
constexpr unsigned IDS_APP_TITLE = 114;
constexpr unsigned IDS_WORD_WAS = 115;
constexpr unsigned IDS_BACKUP_FILE = 116;
constexpr unsigned IDS_CANT_SAVE_DICT = 117;
constexpr unsigned IDS_NEW_WORDS_KEPT = 118;
constexpr unsigned IDS_RETRY_OR_CANCEL = 119;
constexpr unsigned IDS_CAUSE_DISK_FULL = 120;
constexpr unsigned IDS_CAUSE_TOO_LARGE = 121;
constexpr unsigned IDS_CAUSE_READ_ONLY = 122;
constexpr unsigned IDS_CAUSE_DISK_ERROR = 123;
constexpr unsigned IDS_CAUSE_NO_PERMISSION = 124;
constexpr unsigned IDS_CAUSE_IS_FOLDER = 125;
constexpr unsigned AFX_IDS_APP_TITLE = 0xE000;

// The clock.
constexpr unsigned ID_CLOCK_TIMER = 1;
