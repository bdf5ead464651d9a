// The checked file operations that Load and Save are made of, each of which a test can make fail.
#pragma once

#include <sys/stat.h>

#include "dictionary/file_faults.h"
#include "dictionary/word_dictionary.h"

// What went wrong in a save: the errno value and the file or folder it concerns.
struct SaveFailure {
    int error = 0;
    CString file;
    // A complete temporary file that could not be renamed stays, holding the new words.
    CString keptTemp;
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

// The save's advisory lock on the dictionary file, taken by copies of the game in turn. Its
// descriptor also reads the file as it stands under the lock.
class SaveLock {
public:
    SaveLock() = default;
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // 0, or the errno value; a missing file, or one that is no regular file, has nothing to lock
    // and nothing to read.
    int Acquire(const CString& path);
    bool Holds() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    const struct stat& Info() const { return m_info; }

private:
    int m_fd = -1;
    struct stat m_info {};
};

// A fresh file of our own at path, never one a stale link points to, with the permission bits of
// the file it stands in for (-1: the usual ones); its descriptor, or -1 with errno.
int CreateFresh(const CString& path, int mode);
// fsync, where the file system can sync at all; false with errno.
bool SyncChecked(int fd, const CString& path);
// Closes the descriptor either way; false with errno when the close reported a failure.
bool CloseChecked(int fd, const CString& path);
// Copies the file read through `from`, byte for byte, to a fresh file at path.
bool WriteBackup(int from, const CString& path, int mode, SaveFailure& failure);
// Makes a rename in the folder survive a power failure.
void SyncDirectory(const CString& directory);
