// The ids of the strings and file names the dictionary file uses; the string table has their texts.
#pragma once

// Each id is a key into the string table, which holds the text itself. Renumbering one means
// changing its table entry too, and no two ids may share a value, or a lookup returns the wrong
// text.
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
// The ids from IDS_BACKUP_FILE on belong to the failed-save box described above. They are a
// separate group from the load and title strings before them, and their values run on without a
// gap.
constexpr unsigned IDS_CANT_SAVE_DICT = 117;
constexpr unsigned IDS_NEW_WORDS_KEPT = 118;
constexpr unsigned IDS_RETRY_OR_CANCEL = 119;
// Each IDS_CAUSE_ id stands for one cause of a failed save, worded for the player.
constexpr unsigned IDS_CAUSE_DISK_FULL = 120;
constexpr unsigned IDS_CAUSE_TOO_LARGE = 121;
constexpr unsigned IDS_CAUSE_READ_ONLY = 122;
constexpr unsigned IDS_CAUSE_DISK_ERROR = 123;
constexpr unsigned IDS_CAUSE_NO_PERMISSION = 124;
constexpr unsigned IDS_CAUSE_IS_FOLDER = 125;
constexpr unsigned IDS_FILE_UNCHANGED = 126;
constexpr unsigned IDS_FILE_NOT_MADE = 127;
constexpr unsigned IDS_NO_HOME = 128;
constexpr unsigned IDS_CAUSE_ANOTHER_COPY = 129;
constexpr unsigned IDS_DELETE_LOCK_FILE = 130;
constexpr unsigned IDS_SAVED_NOT_LASTING = 131;
constexpr unsigned IDS_RETRY_OR_CLOSE = 132;
constexpr unsigned IDS_LOCK_FILE = 133;
constexpr unsigned IDS_CAUSE_NOT_FOLDER = 134;
constexpr unsigned IDS_CAUSE_MISSING = 135;
constexpr unsigned IDS_CAUSE_FILE_READ_ONLY = 136;
constexpr unsigned IDS_CAUSE_MOUNTED = 137;
constexpr unsigned IDS_CAUSE_LINK_LOOP = 138;
constexpr unsigned IDS_CAUSE_NAME_TOO_LONG = 139;
constexpr unsigned IDS_CAUSE_TOO_MANY_FILES = 140;
constexpr unsigned IDS_CAUSE_NO_MEMORY = 141;
constexpr unsigned IDS_CAUSE_NETWORK = 142;
constexpr unsigned IDS_CAUSE_STALE = 143;
constexpr unsigned IDS_CAUSE_IN_USE = 144;
constexpr unsigned IDS_CAUSE_NOT_PLAIN_FILE = 145;
constexpr unsigned IDS_CAUSE_OTHER = 146;
