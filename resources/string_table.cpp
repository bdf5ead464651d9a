// The program's string table: every text the player sees, by id.
#include "resources/string_table.h"

#include "resources/resource.h"

namespace {
// Holds one id with its text; each text is a string literal, so the pointer FindProgramString
// returns stays valid for the whole run.
struct StringEntry {
    unsigned id;
    const char* text;
};

// The lookup takes the first entry whose id matches, so a second entry with the same id would
// never be returned; entry order matters only in that case. Texts with %s or %d are templates
// whose placeholders are filled in when the text is formatted, so their number and kind have to
// match the values supplied there. The file names here decide which files are used, and the test
// fixture hardcodes "qorvex.dat" and "qorvex.tmp", so renaming one here also means changing it
// there.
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
    {IDS_CANT_SAVE_DICT, "Cannot save dictionary file %s: %s."},
    {IDS_NEW_WORDS_KEPT, "The new words are kept in %s."},
    {IDS_RETRY_OR_CANCEL, "Retry saves again; Cancel closes without saving."},
    {IDS_CAUSE_DISK_FULL, "the disk is full"},
    {IDS_CAUSE_TOO_LARGE, "the file grew larger than allowed"},
    {IDS_CAUSE_READ_ONLY, "the disk is read-only"},
    {IDS_CAUSE_DISK_ERROR, "the disk reported an error"},
    {IDS_CAUSE_NO_PERMISSION, "no permission to change %s"},
    {IDS_CAUSE_IS_FOLDER, "%s is a folder"},
    {IDS_FILE_UNCHANGED, "The file is unchanged."},
    {IDS_FILE_NOT_MADE, "The file was not created."},
    {IDS_NO_HOME, "Cannot save the new words: no home folder is set (HOME), so there is no place "
                  "for your dictionary file."},
    {IDS_CAUSE_ANOTHER_COPY,
     "another copy of Zintok has been saving it for %d seconds and has not finished"},
    {IDS_DELETE_LOCK_FILE, "If no other copy of Zintok is running, delete %s and retry."},
    {IDS_SAVED_NOT_LASTING, "Dictionary file %s was saved, but the disk could not confirm it: %s.  "
                            "A power cut could still undo the save."},
    {IDS_RETRY_OR_CLOSE, "Retry saves again; Cancel closes as it is."},
    {IDS_LOCK_FILE, "qorvex.lock"},
    {IDS_CAUSE_NOT_FOLDER, "%s is not a folder"},
    {IDS_CAUSE_MISSING, "%s does not exist"},
    {IDS_CAUSE_FILE_READ_ONLY, "%s is read-only"},
    {IDS_CAUSE_MOUNTED, "%s is mounted on its own and cannot be replaced"},
    {IDS_CAUSE_LINK_LOOP, "%s leads through too many links"},
    {IDS_CAUSE_NAME_TOO_LONG, "the path is too long"},
    {IDS_CAUSE_TOO_MANY_FILES, "too many files are open"},
    {IDS_CAUSE_NO_MEMORY, "there is not enough memory"},
    {IDS_CAUSE_NETWORK, "the network disk did not answer"},
    {IDS_CAUSE_STALE, "the network disk lost track of the file"},
    {IDS_CAUSE_IN_USE, "%s is in use"},
    {IDS_CAUSE_NOT_PLAIN_FILE, "%s is not a plain file"},
    {IDS_CAUSE_OTHER, "the system reported error number %d"},
    {AFX_IDS_APP_TITLE, "Zintok"},
};
} // namespace

// Scans the table linearly and returns the text of the first matching id. For example, id 108 has
// no entry (105, 106, 107 and 109 do), so it yields nullptr.
const char* FindProgramString(unsigned id) {
    for (const StringEntry& e : kStrings) {
        if (e.id == id)
            return e.text;
    }
    return nullptr;
}
