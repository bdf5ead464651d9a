// The program's string table: every text the player sees, by id.
#include "resources/string_table.h"

#include "resources/resource.h"

namespace {
struct StringEntry {
    unsigned id;
    const char* text;
};

const StringEntry kStrings[] = {
    {IDS_DICT_FILE, "qorvex.dat"},
    {IDS_CANT_READ_DICT, "Cannot read dictionary file %s."},
    {IDS_ERROR_TITLE, "Zintok - Error"},
    {IDS_FATAL_TITLE, "Zintok - Fatal Error"},
    {IDS_NO_WORDS, "Dictionary file contains no words."},
    {IDS_OUT_OF_MEMORY, "Out of memory."},
    {IDS_INVALID_WORD, "\"%s\" is an invalid word."},
    {IDS_SOLVED, "Congratulations!  You solved the puzzle!"},
    {IDS_NOT_IN_DICT, "\"%s\" was not found in the dictionary.  Is it really a word?"},
    {IDS_TEMP_FILE, "qorvex.tmp"},
    {IDS_SAVE_NEW_WORDS, "New words were added to the dictionary.  Save them?"},
    {IDS_HELP_FILE, "qorvex.hlp"},
    {IDS_APP_TITLE, "Zintok"},
    {IDS_WORD_WAS, "The word was \"%s\".  Better luck next time."},
    {IDS_BACKUP_FILE, "qorvex.bak"},
    {IDS_CANT_SAVE_DICT, "Cannot save dictionary file %s: %s.  The file is unchanged."},
    {IDS_NEW_WORDS_KEPT, "The new words are kept in %s."},
    {IDS_RETRY_OR_CANCEL, "Retry saves again; Cancel closes without saving."},
    {IDS_CAUSE_DISK_FULL, "the disk is full"},
    {IDS_CAUSE_TOO_LARGE, "the file grew larger than allowed"},
    {IDS_CAUSE_READ_ONLY, "the disk is read-only"},
    {IDS_CAUSE_DISK_ERROR, "the disk reported an error"},
    {IDS_CAUSE_NO_PERMISSION, "no permission to change %s"},
    {IDS_CAUSE_IS_FOLDER, "%s is a folder"},
    {AFX_IDS_APP_TITLE, "Zintok"},
};
} // namespace

const char* FindProgramString(unsigned id) {
    for (const StringEntry& e : kStrings) {
        if (e.id == id)
            return e.text;
    }
    return nullptr;
}
