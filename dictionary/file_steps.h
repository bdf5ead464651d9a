// The checked file operations that Load and Save are made of, each of which a test can make fail.
#pragma once

#include <sys/stat.h>

#include "dictionary/file_faults.h"
#include "dictionary/word_dictionary.h"

// What went wrong in a save: the errno value and the file or folder it concerns.
struct SaveFailure {
    enum class Kind {
        Cause,        // the dictionary was not replaced, for the cause in error
        ReadOnlyFile, // the dictionary is read-only, so it is not replaced, not even by root
        NoHome,       // no home folder is known, so there is no place for the player's file
        LockTimeout,  // another copy held the lock all the time the save waited
        NotLasting,   // the dictionary was replaced, but the folder's sync failed
    };
    Kind kind = Kind::Cause;
    int error = 0;
    CString file;
    // A complete file that holds every word of the save, when one is kept aside.
    CString kept;
    // The lock file another copy holds, where locks are files.
    CString lockFile;
};

// The errno value a test has this step fail with (also left in errno), or 0.
int Injected(FileStep step, const CString& path);
// Notes the failure; false, for the caller to return.
bool Fail(SaveFailure& failure, int error, const CString& file);
// The folder part of a path, with its separator.
CString FolderOf(const CString& path);
CWordDictionary::FileIdentity IdentityOf(const struct stat& info);

// An open descriptor of the regular file at path, with what fstat says of it; -1 with errno for
// anything else, found out without waiting.
int OpenForReading(const CString& path, struct stat& info);
// Load's loop over an open file. Returns 0, or the errno of a failed read. leftOut tells whether a
// line was skipped or cut, or something stood behind the first empty line or the 0x1A mark: the
// next save drops it.
int ReadWords(CWordDictionary& store, int fd, const CString& path, bool& leftOut);

// Where a chain of symbolic links ends; the path itself when it is no link.
CString ResolveLinks(const CString& path);

// A fresh file of our own at path, never one a stale link points to, with the permission bits of
// the file it stands in for (-1: the usual ones); its descriptor, or -1 with errno.
int CreateFresh(const CString& path, int mode);

// Six random letters and digits, to give a file a name no other copy of the game picks.
CString RandomSuffix();

// The new file a save writes, in the folder, which no other copy can reach: without a name while
// it is written where the file system allows (O_TMPFILE), else under a name of its own,
// stem + "." + six random characters (name). Its descriptor, or -1 with errno.
int CreateSaveFile(const CString& folder, const CString& stem, int mode, CString& name);
// Gives the complete file its name, stem + "." + six random characters, unless it has one.
bool NameSaveFile(int fd, const CString& folder, const CString& stem, CString& name);
// fsync, where the file system can sync at all; false with errno.
bool SyncChecked(int fd, const CString& path);
// Closes the descriptor either way; false with errno when the close reported a failure.
bool CloseChecked(int fd, const CString& path);
// Copies the file read through `from`, byte for byte, to a fresh file at path.
bool WriteBackup(int from, const CString& path, int mode, SaveFailure& failure);
// Makes the changes to the folder's names survive a power failure; false with errno when the disk
// reports that it could not (a file system that cannot sync folders at all counts as done).
bool SyncDirectory(const CString& directory);
