// The ids of the strings and file names the dictionary file uses; the string table has their texts.
#pragma once

constexpr unsigned IDS_DICT_FILE = 100;
constexpr unsigned IDS_CANT_READ_DICT = 101;
constexpr unsigned IDS_ERROR_TITLE = 102;
constexpr unsigned IDS_FATAL_TITLE = 103;
constexpr unsigned IDS_NO_WORDS = 104;
constexpr unsigned IDS_TEMP_FILE = 111;
constexpr unsigned IDS_SAVE_NEW_WORDS = 112;
constexpr unsigned IDS_APP_TITLE = 114;

// A save that failed: the box, its parts and the causes in the player's words.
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
