// The ids of the strings and file names the dictionary file uses; the string table has their texts.
#pragma once

constexpr unsigned IDS_DICT_FILE = 100;
constexpr unsigned IDS_CANT_READ_DICT = 101;
constexpr unsigned IDS_FATAL_TITLE = 103;
constexpr unsigned IDS_NO_WORDS = 104;
constexpr unsigned IDS_TEMP_FILE = 111;
constexpr unsigned IDS_SAVE_NEW_WORDS = 112;
constexpr unsigned IDS_APP_TITLE = 114;
