// Loading the dictionary file into the store, saving the store back, and the fatal-error report.
#include "dictionary/dictionary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "app/shell_services.h"
#include "dictionary/line_reader.h"
#include "dictionary/word_dictionary.h"
#include "platform/afxapp.h"
#include "platform/afxmsgbox.h"
#include "platform/afxresource.h"
#include "platform/afxwnd.h"
#include "resources/resource.h"

// What went wrong in a save: the errno value and the file or folder it concerns.
struct SaveFailure {
    int error = 0;
    CString file;
    // A complete temporary file that could not be renamed stays, holding the new words.
    CString keptTemp;
};

namespace {
FileFault g_fault = nullptr;

// The errno value a test has this step fail with (also left in errno), or 0.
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

// Load's loop over an open file: every line is offered to the store until the first empty one.
// Returns 0, or the errno of a failed read. leftOut tells whether a line was skipped or cut, or
// something stood behind the first empty line or the 0x1A mark: the next save drops it.
int ReadWords(CWordDictionary& store, int fd, const CString& path, bool& leftOut) {
    ReadSource source{fd, &path};
    CLineReader reader(ReadChecked, &source);
    reader.SkipByteOrderMark();
    const BOOL skipped = store.AddWordsFrom(reader);
    leftOut = skipped || reader.CutAtNul() || reader.HasUnreadBytes();
    return reader.GetError();
}

// Where a chain of symbolic links ends, so that a linked dictionary is saved through its link;
// the path itself when it is no link.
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

// The save's advisory lock on the dictionary file, taken by copies of the game in turn. Its
// descriptor also reads the file as it stands under the lock.
class SaveLock {
public:
    SaveLock() = default;
    ~SaveLock() {
        if (m_fd >= 0)
            close(m_fd);
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // 0, or the errno value; a missing file, or one that is no regular file, has nothing to lock
    // and nothing to read.
    int Acquire(const CString& path) {
        for (;;) {
            m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (m_fd < 0)
                return errno == ENOENT ? 0 : errno;
            if (fstat(m_fd, &m_info) != 0 || !S_ISREG(m_info.st_mode)) {
                close(m_fd);
                m_fd = -1;
                return 0;
            }
            // Without lock support (some network file systems) the save still replaces the file
            // in one step; it only cannot wait for another copy.
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            // The copy we waited for replaced the file: lock the one that is there now.
            struct stat now {};
            if (stat(path.c_str(), &now) != 0 ||
                (now.st_dev == m_info.st_dev && now.st_ino == m_info.st_ino)) {
                fstat(m_fd, &m_info);
                return 0;
            }
            close(m_fd);
            m_fd = -1;
        }
    }

    bool Holds() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    const struct stat& Info() const { return m_info; }

private:
    int m_fd = -1;
    struct stat m_info {};
};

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

// Makes the rename itself survive a power failure; the dictionary is whole either way.
void SyncDirectory(const CString& directory) {
    const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)fsync(fd);
    close(fd);
}

// The cause of a failed save in the player's words.
CString DescribeCause(const SaveFailure& failure) {
    CString cause;
    switch (failure.error) {
    case ENOSPC:
    case EDQUOT:
        return LoadString(IDS_CAUSE_DISK_FULL);
    case EFBIG:
        return LoadString(IDS_CAUSE_TOO_LARGE);
    case EROFS:
        return LoadString(IDS_CAUSE_READ_ONLY);
    case EIO:
        return LoadString(IDS_CAUSE_DISK_ERROR);
    case EACCES:
    case EPERM:
        FormatString(cause, LoadString(IDS_CAUSE_NO_PERMISSION).c_str(), failure.file.c_str());
        return cause;
    case EISDIR:
        FormatString(cause, LoadString(IDS_CAUSE_IS_FOLDER).c_str(), failure.file.c_str());
        return cause;
    default:
        cause = std::strerror(failure.error);
        if (!cause.empty())
            cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
        return cause;
    }
}
} // namespace

bool CWordDictionary::FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs;
}

void SetFileFaultForTesting(FileFault fault) { g_fault = fault; }

DictionaryLocation GetDictionaryLocation() {
    const CString folder = GetAppDirectory();
    return DictionaryLocation{folder + LoadString(IDS_DICT_FILE), folder};
}

// Room for the words a file of this size may hold, so that the buckets are not moved again and
// again while it is read; a file of other lines gets no more than a generous list needs. Little
// room is left over: memory touched for the first time costs more than the reading itself.
void CWordDictionary::ReserveFor(int64_t fileSize) {
    constexpr int64_t TENTHS_PER_LINE = 95; // an average word of 7.5 letters and CR LF
    constexpr int64_t MOST_WORDS = 1 << 18;
    int64_t words = fileSize * 10 / TENTHS_PER_LINE;
    words = words < MOST_WORDS ? words : MOST_WORDS;
    // The words spread evenly over the buckets, give or take a few.
    const auto perBucket = static_cast<size_t>(words / static_cast<int64_t>(m_buckets.size()) * 23 / 20 + 8);
    for (CStringArray& bucket : m_buckets) {
        if (bucket.capacity() < bucket.size() + perBucket)
            bucket.reserve(bucket.size() + perBucket);
    }
}

void CWordDictionary::Load() {
    BeginWaitCursor();
    const CString path = GetDictionaryLocation().path;
    struct stat info {};
    const int fd = OpenForReading(path, info);
    if (fd >= 0)
        ReserveFor(info.st_size);
    bool leftOut = false;
    // A read that fails part-way must not pass for the end of the file: the next save would
    // write the part over the whole.
    const int readError = fd < 0 ? 0 : ReadWords(*this, fd, path, leftOut);
    if (fd >= 0)
        close(fd);
    if (fd < 0 || readError != 0) {
        CString text;
        FormatString(text, LoadString(IDS_CANT_READ_DICT).c_str(), path.c_str());
        ShowFatalError(text);
    }
    m_loadedFile = IdentityOf(info);
    m_loadLeftLinesOut = leftOut ? TRUE : FALSE;
    for (size_t b = 0; b < m_buckets.size(); ++b)
        m_loadedSizes[b] = static_cast<uint32_t>(m_buckets[b].size());
    m_modified = FALSE;
    EndWaitCursor();
    if (m_count == 0)
        ShowFatalError(LoadString(IDS_NO_WORDS));
}

void CWordDictionary::Save() {
    if (!m_modified)
        return;
    m_modified = FALSE;
    if (MessageBox(GetActiveWindow(), LoadString(IDS_SAVE_NEW_WORDS), LoadString(IDS_APP_TITLE),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A failed save is told, with the cause, until it succeeds or the player gives it up.
    for (;;) {
        BeginWaitCursor();
        SaveFailure failure;
        const BOOL saved = WriteDictionaryFile(failure);
        EndWaitCursor();
        if (saved)
            return;
        CString text;
        FormatString(text, LoadString(IDS_CANT_SAVE_DICT).c_str(),
                     GetDictionaryLocation().path.c_str(), DescribeCause(failure).c_str());
        if (!failure.keptTemp.empty()) {
            CString kept;
            FormatString(kept, LoadString(IDS_NEW_WORDS_KEPT).c_str(), failure.keptTemp.c_str());
            text += "  " + kept;
        }
        text += "  " + LoadString(IDS_RETRY_OR_CANCEL);
        if (MessageBox(GetActiveWindow(), text, LoadString(IDS_ERROR_TITLE),
                       MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return;
    }
}

BOOL CWordDictionary::WriteDictionaryFile(SaveFailure& failure) {
    const CString target = ResolveLinks(GetDictionaryLocation().path);
    const CString folder = FolderOf(target);
    const CString tempPath = folder + LoadString(IDS_TEMP_FILE);

    // Held from before the temporary file is made until after the rename.
    SaveLock lock;
    if (const int error = lock.Acquire(target))
        return Fail(failure, error, target);

    // Another copy saved since this one loaded: write that file's words and the ones added here.
    const CWordDictionary* store = this;
    CWordDictionary merged;
    bool leftOut = m_loadLeftLinesOut != FALSE;
    if (lock.Holds() && m_loadedFile.size >= 0 && !(IdentityOf(lock.Info()) == m_loadedFile)) {
        if (lseek(lock.Descriptor(), 0, SEEK_SET) != 0)
            return Fail(failure, errno, target);
        if (const int error = ReadWords(merged, lock.Descriptor(), target, leftOut))
            return Fail(failure, error, target);
        for (size_t b = 0; b < m_buckets.size(); ++b) {
            for (size_t i = m_loadedSizes[b]; i < m_buckets[b].size(); ++i) {
                CString word = m_buckets[b][i];
                if (!merged.ContainsWord(word))
                    merged.AddWord(word);
            }
        }
        store = &merged;
    }

    const int mode = lock.Holds() ? static_cast<int>(lock.Info().st_mode & 0777) : -1;
    if (lock.Holds() && leftOut &&
        !WriteBackup(lock.Descriptor(), folder + LoadString(IDS_BACKUP_FILE), mode, failure))
        return FALSE;

    const int fd = CreateFresh(tempPath, mode);
    if (fd < 0)
        return Fail(failure, errno, errno == EACCES || errno == EPERM ? folder : tempPath);
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        unlink(tempPath.c_str());
        return Fail(failure, error, tempPath);
    }
    // Every word in store order; the first failure ends the file, which is then no use.
    bool written = true;
    int error = 0;
    for (const CStringArray& bucket : store->m_buckets) {
        for (const CString& word : bucket) {
            if (Injected(FileStep::Write, tempPath) != 0 || WriteLine(file, word) == -1) {
                written = false;
                error = errno;
                break;
            }
        }
        if (!written)
            break;
    }
    // Everything written must be on the disk before the file may replace the dictionary; a
    // failure that only shows when the last buffer goes out counts as much as a failed write.
    if (written && (Injected(FileStep::Flush, tempPath) != 0 || std::fflush(file) != 0)) {
        written = false;
        error = errno;
    }
    if (written && !SyncChecked(fileno(file), tempPath)) {
        written = false;
        error = errno;
    }
    struct stat info {};
    if (written && (std::ferror(file) != 0 || fstat(fileno(file), &info) != 0)) {
        written = false;
        error = errno != 0 ? errno : EIO;
    }
    const int injectedClose = Injected(FileStep::Close, tempPath);
    if (std::fclose(file) != 0 || injectedClose != 0) {
        if (written)
            error = injectedClose != 0 ? injectedClose : errno;
        written = false;
    }
    if (!written) {
        unlink(tempPath.c_str());
        return Fail(failure, error, tempPath);
    }

    // One atomic step replaces the dictionary: at every moment the old or the new file is there.
    if (Injected(FileStep::Rename, target) != 0 || std::rename(tempPath.c_str(), target.c_str()) != 0) {
        failure.keptTemp = tempPath;
        return Fail(failure, errno, errno == EACCES || errno == EPERM ? folder : target);
    }
    SyncDirectory(folder);

    // The file now holds exactly what this store holds: later saves start from it.
    if (store == &merged) {
        m_buckets = merged.m_buckets;
        m_count = merged.m_count;
    }
    m_loadedFile = IdentityOf(info);
    for (size_t b = 0; b < m_buckets.size(); ++b)
        m_loadedSizes[b] = static_cast<uint32_t>(m_buckets[b].size());
    m_loadLeftLinesOut = FALSE;
    return TRUE;
}

void CWordDictionary::ShowFatalError(const CString& text) {
    const CString caption = LoadString(IDS_FATAL_TITLE);
    MessageBox(GetActiveWindow(), text, caption, MB_OK | MB_ICONEXCLAMATION);
    AbortToStartup();
}
