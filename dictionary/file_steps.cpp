// The checked file operations that Load and Save are made of, each of which a test can make fail.
#include "dictionary/file_steps.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "dictionary/dictionary_location.h"
#include "dictionary/line_reader.h"

namespace {
FileFault g_fault = nullptr;

struct ReadSource {
    int fd;
    const CString* path;
};

ssize_t ReadChecked(void* context, char* buffer, size_t size) {
    const auto* source = static_cast<ReadSource*>(context);
    if (Injected(FileStep::Read, *source->path) != 0)
        return -1;
    return read(source->fd, buffer, size);
}
} // namespace

void SetFileFaultForTesting(FileFault fault) {
    g_fault = fault;
}

int Injected(FileStep step, const CString& path) {
    if (g_fault == nullptr)
        return 0;
    const int error = g_fault(step, path.c_str());
    if (error != 0)
        errno = error;
    return error;
}

bool Fail(SaveFailure& failure, int error, const CString& file) {
    failure.error = error != 0 ? error : EIO;
    failure.file = file;
    return false;
}

CString FolderOf(const CString& path) {
    const size_t slash = path.find_last_of('/');
    return slash == CString::npos ? CString() : path.substr(0, slash + 1);
}

CWordDictionary::FileIdentity IdentityOf(const struct stat& info) {
    CWordDictionary::FileIdentity id;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.size = info.st_size;
    id.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return id;
}

// Anything but a regular file is refused before it is opened, and opening never waits: a FIFO
// in the dictionary's place would otherwise hold the game until something writes to it.
int OpenForReading(const CString& path, struct stat& info) {
    if (stat(path.c_str(), &info) != 0)
        return -1;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

int ReadWords(CWordDictionary& store, int fd, const CString& path, bool& leftOut) {
    ReadSource source{fd, &path};
    CLineReader reader(ReadChecked, &source);
    reader.SkipByteOrderMark();
    const BOOL skipped = store.AddWordsFrom(reader);
    leftOut = skipped || reader.CutAtNul() || reader.HasUnreadBytes();
    return reader.GetError();
}

// A linked dictionary is saved through its link: the new file replaces the link's target.
CString ResolveLinks(const CString& path) {
    CString current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        char target[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0)
            break;
        CString next(target, static_cast<size_t>(n));
        current = next[0] == '/' ? next : FolderOf(current) + next;
    }
    return current;
}

// Always a fresh file of our own, never one a stale link points to, with the permission bits of
// the file it stands in for (-1: none), so that the rename does not change who may read it.
int CreateFresh(const CString& path, int mode) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return -1;
    if (Injected(FileStep::Create, path) != 0)
        return -1;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 && mode >= 0)
        (void)fchmod(fd, static_cast<mode_t>(mode));
    return fd;
}

// On the disk before it may stand in for the dictionary; a file system that cannot sync at all
// (EINVAL) has nothing more to store.
bool SyncChecked(int fd, const CString& path) {
    return Injected(FileStep::Sync, path) == 0 && (fsync(fd) == 0 || errno == EINVAL);
}

// Closes the descriptor either way; false when the close reported a failure.
bool CloseChecked(int fd, const CString& path) {
    const int injected = Injected(FileStep::Close, path);
    const int closed = close(fd);
    if (injected != 0) {
        errno = injected;
        return false;
    }
    return closed == 0;
}

// Keeps the file about to be replaced, byte for byte, beside it: it holds lines the store left
// out. Read through the locked descriptor, so it is the very file the rename replaces.
bool WriteBackup(int from, const CString& path, int mode, SaveFailure& failure) {
    const int to = CreateFresh(path, mode);
    if (to < 0)
        return Fail(failure, errno, errno == EACCES || errno == EPERM ? FolderOf(path) : path);
    bool written = lseek(from, 0, SEEK_SET) == 0;
    int error = errno;
    char buffer[CLineReader::DEFAULT_BLOCK_SIZE];
    while (written) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            written = n == 0;
            error = errno;
            break;
        }
        for (ssize_t done = 0; written && done < n;) {
            const ssize_t w = Injected(FileStep::Write, path) != 0
                                  ? -1
                                  : write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            written = w > 0;
            error = errno;
            done += w > 0 ? w : 0;
        }
    }
    if (written && !SyncChecked(to, path)) {
        written = false;
        error = errno;
    }
    if (!CloseChecked(to, path) && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(path.c_str());
        return Fail(failure, error, path);
    }
    return true;
}

bool SyncDirectory(const CString& directory) {
    return Injected(FileStep::SyncFolder, directory) == 0 && SyncFolder(directory);
}

CString RandomSuffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned counter = 0;
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        const unsigned mix = static_cast<unsigned>(getpid()) * 2654435761u + ++counter;
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
    }
    CString suffix;
    for (const unsigned char b : bytes)
        suffix += letters[b % (sizeof letters - 1)];
    return suffix;
}

namespace {
// The file system offers no unnamed files (or not in this folder).
bool NoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}
} // namespace

int CreateSaveFile(const CString& folder, const CString& stem, int mode, CString& name) {
    name.clear();
    if (Injected(FileStep::Create, folder + stem) != 0)
        return -1;
    const CString where = folder.empty() ? "." : folder;
    int fd = open(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && NoUnnamedFiles(errno)) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const CString path = folder + stem + "." + RandomSuffix();
            fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                name = path;
                break;
            }
            if (errno != EEXIST)
                break;
        }
    }
    if (fd >= 0 && mode >= 0)
        (void)fchmod(fd, static_cast<mode_t>(mode));
    return fd;
}

bool NameSaveFile(int fd, const CString& folder, const CString& stem, CString& name) {
    if (!name.empty())
        return true;
    const CString self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const CString path = folder + stem + "." + RandomSuffix();
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT && linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)) {
            name = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}
