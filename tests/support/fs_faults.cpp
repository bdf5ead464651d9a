// A disk that misbehaves, for real game processes: preloaded (LD_PRELOAD), it makes the system
// calls on the dictionary's files fail or dawdle as some file systems and disks do.
//   ZINTOK_FAULT_FLOCK=N        flock fails with errno N, as on a file system without locks
//                               (NFS without its lock service: ENOLCK; some FUSE systems:
//                               EOPNOTSUPP)
//   ZINTOK_FAULT_SLOW_FSYNC_MS=N  every fsync of a dictionary file takes N ms more (a slow disk)
//   ZINTOK_FAULT_STOP_IN_FSYNC=1  the first fsync of a dictionary file stops the process
//                               (SIGSTOP), as a debugger's breakpoint would, in the middle of a
//                               save
//   ZINTOK_FAULT_DIRSYNC=N      fsync of a folder fails with errno N (a failing disk)
// "Dictionary files" are those whose path holds "qorvex", and files without a name yet; the
// toolkit's own files are left alone.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
int NumberFrom(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
}

bool IsDictionaryFile(int fd) {
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    // A file written before it has a name (O_TMPFILE) shows as "folder/#inode (deleted)".
    return std::strstr(path, "qorvex") != nullptr || std::strstr(path, " (deleted)") != nullptr;
}

template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void SleepMs(int ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}
} // namespace

extern "C" {

int flock(int fd, int operation) {
    if (const int error = NumberFrom("ZINTOK_FAULT_FLOCK")) {
        errno = error;
        return -1;
    }
    static auto real = Next<int (*)(int, int)>("flock");
    return real(fd, operation);
}

int fsync(int fd) {
    static auto real = Next<int (*)(int)>("fsync");
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return real(fd);
    if (S_ISDIR(info.st_mode)) {
        if (const int error = NumberFrom("ZINTOK_FAULT_DIRSYNC")) {
            errno = error;
            return -1;
        }
        return real(fd);
    }
    if (S_ISREG(info.st_mode) && IsDictionaryFile(fd)) {
        static bool stopped = false;
        if (!stopped && NumberFrom("ZINTOK_FAULT_STOP_IN_FSYNC") != 0) {
            stopped = true;
            raise(SIGSTOP);
        }
        if (const int ms = NumberFrom("ZINTOK_FAULT_SLOW_FSYNC_MS"))
            SleepMs(ms);
    }
    return real(fd);
}

} // extern "C"
