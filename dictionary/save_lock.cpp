// Copies of the game save into a folder one at a time: the lock they take in turn.
#include "dictionary/save_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "dictionary/file_steps.h"

namespace {
constexpr int kPollMs = 25;
// A lock file still without its contents after this long was left by a copy killed while it
// wrote them.
constexpr int64_t kUnwrittenLockAgeS = 30;

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The errors of a file system that has no flock at all, as against one that is held.
bool NoFlockHere(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EBADF ||
           error == EINVAL || error == ENOSYS;
}

CString ReadSmallFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CString Trimmed(CString text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// When a process started, in clock ticks after boot: with its id, it names the process uniquely.
CString StartTimeOf(long pid) {
    const CString stat = ReadSmallFile(("/proc/" + std::to_string(pid) + "/stat").c_str());
    const size_t end = stat.rfind(')'); // the command name may hold spaces
    if (end == CString::npos)
        return CString();
    std::istringstream fields(stat.substr(end + 2));
    CString field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22)
            return field;
    }
    return CString();
}

CString HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "?";
    return name;
}

// Which boot of this machine it is: a process id of an earlier boot names nothing now.
CString BootId() {
    return Trimmed(ReadSmallFile("/proc/sys/kernel/random/boot_id"));
}

// What a lock file says of the copy that made it.
CString ThisCopy() {
    return "zintok " + std::to_string(getpid()) + " " + StartTimeOf(getpid()) + " " +
           BootId() + " " + HostName() + "\n";
}

// Whether the copy a lock file names has certainly ended: on this machine, since this boot, no
// process with its id and start time runs. A copy on another machine cannot be seen, so its
// lock stands.
bool LeftBehind(const CString& contents, const struct stat& info) {
    std::istringstream fields(contents);
    CString magic, start, boot, host;
    long pid = 0;
    if (!(fields >> magic >> pid >> start >> boot >> host) || magic != "zintok" || pid <= 0) {
        // Not yet written, or not ours: only age tells.
        return time(nullptr) - info.st_mtime > kUnwrittenLockAgeS;
    }
    if (host != HostName())
        return false;
    if (boot != BootId())
        return true;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return true;
    const CString now = StartTimeOf(pid);
    return !now.empty() && now != start;
}

// Moves a lock file judged left behind out of the way. It is moved first and only then looked at,
// so that a fresh lock another copy made meanwhile is put back, never removed. False when it
// could not be moved.
bool TakeOver(const CString& path, const struct stat& judged) {
    const CString aside = path + ".stale." + RandomSuffix();
    if (rename(path.c_str(), aside.c_str()) != 0)
        return errno == ENOENT; // gone already: try again at once
    struct stat moved {};
    if (lstat(aside.c_str(), &moved) == 0 &&
        (moved.st_dev != judged.st_dev || moved.st_ino != judged.st_ino))
        (void)link(aside.c_str(), path.c_str());
    unlink(aside.c_str());
    return true;
}
} // namespace

SaveLock::~SaveLock() {
    Release();
}

void SaveLock::Release() {
    if (m_targetFd >= 0)
        close(m_targetFd);
    m_targetFd = -1;
    if (!m_lockFile.empty() && StillHeld())
        unlink(m_lockFile.c_str());
    m_lockFile.clear();
    if (m_folderFd >= 0)
        close(m_folderFd);
    m_folderFd = -1;
}

bool SaveLock::WaitABit() {
    const int64_t left = m_deadlineMs - NowMs();
    if (left <= 0)
        return false;
    if (m_wait)
        m_wait(static_cast<int>(left < kPollMs ? left : kPollMs));
    else
        usleep(static_cast<useconds_t>(kPollMs * 1000));
    return true;
}

int SaveLock::FlockBeforeDeadline(int fd) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        if (!WaitABit())
            return ETIMEDOUT;
    }
    return 0;
}

int SaveLock::Acquire(const CString& folder, const CString& lockFileName, int timeoutMs,
                      const Wait& wait) {
    Release();
    m_wait = wait;
    m_deadlineMs = NowMs() + timeoutMs;
    m_folderFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0 && (errno == ENOENT || errno == ENOTDIR))
        return errno;
    // A folder this copy may write into but not read is locked by the lock file.
    const int error = m_folderFd >= 0 ? FlockBeforeDeadline(m_folderFd) : ENOLCK;
    if (error == 0 || error == ETIMEDOUT)
        return error;
    if (m_folderFd >= 0) {
        close(m_folderFd);
        m_folderFd = -1;
    }
    if (!NoFlockHere(error))
        return error;
    return AcquireLockFile(folder + lockFileName);
}

int SaveLock::AcquireLockFile(const CString& path) {
    const CString contents = ThisCopy();
    for (;;) {
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            errno = 0;
            const bool written = write(fd, contents.data(), contents.size()) ==
                                 static_cast<ssize_t>(contents.size());
            const int writeError = errno != 0 ? errno : EIO;
            struct stat info {};
            fstat(fd, &info);
            close(fd);
            m_lockFile = path;
            m_lockDevice = info.st_dev;
            m_lockInode = info.st_ino;
            if (!written) {
                Release();
                return writeError;
            }
            return 0;
        }
        if (errno != EEXIST)
            return errno;
        struct stat held {};
        if (lstat(path.c_str(), &held) != 0) {
            if (errno == ENOENT)
                continue; // released meanwhile
        } else if (LeftBehind(ReadSmallFile(path.c_str()), held) && TakeOver(path, held)) {
            continue;
        }
        if (!WaitABit()) {
            m_lockFile = path; // named in the box, never removed: it is not ours
            m_lockInode = 0;
            return ETIMEDOUT;
        }
    }
}

bool SaveLock::StillHeld() const {
    if (m_lockFile.empty())
        return m_folderFd >= 0;
    struct stat now {};
    return m_lockInode != 0 && lstat(m_lockFile.c_str(), &now) == 0 && now.st_dev == m_lockDevice &&
           now.st_ino == m_lockInode;
}

int SaveLock::OpenTarget(const CString& path, struct stat& info) {
    for (;;) {
        if (m_targetFd >= 0)
            close(m_targetFd);
        m_targetFd = -1;
        m_targetFd = OpenForReading(path, info);
        if (m_targetFd < 0)
            return errno == ENOENT ? 0 : errno;
        // Without flock the folder's lock file alone keeps the copies apart.
        if (FlockBeforeDeadline(m_targetFd) == ETIMEDOUT)
            return ETIMEDOUT;
        struct stat now {};
        if (fstat(m_targetFd, &info) != 0)
            return errno;
        if (stat(path.c_str(), &now) != 0 ||
            (now.st_dev == info.st_dev && now.st_ino == info.st_ino))
            return 0;
        // A copy of an earlier version replaced the file while we waited: take the new one.
    }
}
