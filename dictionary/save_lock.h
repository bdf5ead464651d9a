// Copies of the game save into a folder one at a time: the lock they take in turn.
#pragma once

#include <sys/stat.h>

#include <functional>

#include "base/basic_types.h"

// The lock is the folder's own (flock on the folder, which exists before any dictionary does, so
// even two first saves take turns). Where the file system has no flock (NFS without its lock
// service, some FUSE systems), it is a lock file made with O_EXCL, which names the copy holding
// it so that one a dead copy left behind is taken over. A copy stopped while it holds the lock
// (a debugger, a hung disk) is waited for only until the deadline.
class SaveLock {
public:
    // Lets the program's windows live for about this many milliseconds.
    using Wait = std::function<void(int milliseconds)>;

    SaveLock() = default;
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // 0 once held; ETIMEDOUT when another copy held it all the time; else the errno value.
    int Acquire(const CString& folder, const CString& lockFileName, int timeoutMs,
                const Wait& wait);
    // The lock file when the file system has no flock, else empty.
    const CString& LockFile() const { return m_lockFile; }
    // Whether the lock is still this copy's: a lock file can be taken over by a copy that wrongly
    // judged it left behind, and then this copy must start again.
    bool StillHeld() const;
    void Release();

    // The dictionary file as it stands under the lock: opened and also locked itself, as copies
    // of earlier versions of the game lock it, waiting until the same deadline. -1 (and 0) when
    // there is no file; an errno value for anything but a regular file or a failed open.
    int OpenTarget(const CString& path, struct stat& info);
    int TargetDescriptor() const { return m_targetFd; }

private:
    int AcquireLockFile(const CString& path);
    bool WaitABit();
    // flock(LOCK_EX) on fd, waiting until the deadline: 0, ETIMEDOUT, or flock's errno.
    int FlockBeforeDeadline(int fd);

    int m_folderFd = -1;
    CString m_lockFile;
    dev_t m_lockDevice = 0;
    ino_t m_lockInode = 0;
    int m_targetFd = -1;
    int64_t m_deadlineMs = 0;
    Wait m_wait;
};
