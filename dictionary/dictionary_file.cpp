// Loading the dictionary file into the store, saving the store back, and the fatal-error report.
#include "dictionary/dictionary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "dictionary/dictionary_location.h"
#include "dictionary/dictionary_strings.h"
#include "dictionary/file_steps.h"
#include "dictionary/kept_words.h"
#include "dictionary/save_lock.h"
#include "dictionary/save_text.h"
#include "dictionary/word_dictionary.h"
#include "dictionary/word_rule.h"
#include "platform/afxwin.h"

namespace {
constexpr int kLockWaitMs = 10000;
int g_lockWaitMs = 0;

int LockWaitMs() {
    return g_lockWaitMs > 0 ? g_lockWaitMs : kLockWaitMs;
}

// The wait as the player is told it, in whole seconds.
int LockWaitSeconds() {
    return (LockWaitMs() + 999) / 1000;
}

// The box that tells the player why the save failed: Retry or Cancel.
int TellSaveFailure(const SaveFailure& failure, const CString& path) {
    return MessageBox(GetActiveWindow(), SaveFailureText(failure, path, LockWaitSeconds()),
                      LoadString(IDS_ERROR_TITLE), MB_RETRYCANCEL | MB_ICONEXCLAMATION);
}

// Sets a flag for as long as it lives.
class Raised {
public:
    explicit Raised(BOOL& flag) : m_flag(flag) { m_flag = TRUE; }
    ~Raised() { m_flag = FALSE; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    BOOL& m_flag;
};
} // namespace

void SetSaveLockWaitForTesting(int milliseconds) {
    g_lockWaitMs = milliseconds;
}

bool CWordDictionary::FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs;
}

DictionaryLocation GetDictionaryLocation() {
    return LocateDictionary(GetAppDirectory(), LoadString(IDS_DICT_FILE));
}

DictionaryLocation CWordDictionary::SaveLocation() const {
    if (!m_locationDecided)
        return GetDictionaryLocation();
    DictionaryLocation location;
    location.saveFolder = m_saveFolder;
    location.savePath = m_savePath;
    location.inPlayerFolder = m_saveInPlayerFolder != FALSE;
    location.home = m_saveHome;
    return location;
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
    const auto perBucket =
        static_cast<size_t>(words / static_cast<int64_t>(m_buckets.size()) * 23 / 20 + 8);
    for (CStringArray& bucket : m_buckets) {
        if (bucket.capacity() < bucket.size() + perBucket)
            bucket.reserve(bucket.size() + perBucket);
    }
}

void CWordDictionary::Load() {
    BeginWaitCursor();
    const DictionaryLocation location = GetDictionaryLocation();
    const CString path = location.readPath;
    m_saveFolder = location.saveFolder;
    m_savePath = location.savePath;
    m_saveInPlayerFolder = location.inPlayerFolder ? TRUE : FALSE;
    m_saveHome = location.home;
    m_locationDecided = true;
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
    // Only the session's end comes in while a save waits for the player: it cannot wait too.
    if (m_saveRunning) {
        SaveWithoutAsking();
        return;
    }
    if (!m_modified)
        return;
    m_modified = FALSE;
    const Raised running(m_saveRunning);
    m_wordsSaved = FALSE;
    m_keptAside.clear();
    if (MessageBox(GetActiveWindow(), LoadString(IDS_SAVE_NEW_WORDS), LoadString(IDS_APP_TITLE),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A failed save is told, with the cause, until it succeeds or the player gives it up.
    while (!m_wordsSaved) {
        SaveFailure failure;
        if (SaveOnce(failure))
            return;
        if (TellSaveFailure(failure, SaveLocation().savePath) != IDRETRY)
            return;
    }
}

void CWordDictionary::SaveWithoutAsking() {
    // The running save is writing them now, or has.
    if (m_saveWriting || m_wordsSaved)
        return;
    SaveFailure failure;
    if (!SaveOnce(failure))
        TellSaveFailure(failure, SaveLocation().savePath);
}

BOOL CWordDictionary::SaveOnce(SaveFailure& failure) {
    BeginWaitCursor();
    BOOL saved;
    {
        const Raised writing(m_saveWriting);
        saved = WriteDictionaryFile(failure);
    }
    EndWaitCursor();
    if (saved)
        m_wordsSaved = TRUE;
    return saved;
}

namespace {
// Writes the store to a new file of its own in the folder, complete and synced before it gets
// its name (stem + "." + six characters); what fstat says of it. False with the failure, and no
// file left behind.
bool WriteWordsFile(const CWordDictionary& store, const CString& folder, const CString& stem,
                    int mode, CString& name, struct stat& info, SaveFailure& failure) {
    const CString stemPath = folder + stem;
    const int fd = CreateSaveFile(folder, stem, mode, name);
    if (fd < 0)
        return Fail(failure, errno, errno == EACCES || errno == EPERM ? folder : stemPath);
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        if (!name.empty())
            unlink(name.c_str());
        return Fail(failure, error, stemPath);
    }
    // Every word in store order; the first failure ends the file, which is then no use.
    bool written = true;
    int error = 0;
    for (int b = 0; written && b < BUCKET_COUNT; ++b) {
        for (const CString& word : store.GetBucket(b)) {
            if (Injected(FileStep::Write, stemPath) != 0 ||
                CWordDictionary::WriteLine(file, word) == -1) {
                written = false;
                error = errno;
                break;
            }
        }
    }
    // Everything written must be on the disk before the file may replace the dictionary; a
    // failure that only shows when the last buffer goes out counts as much as a failed write.
    if (written && (Injected(FileStep::Flush, stemPath) != 0 || std::fflush(file) != 0)) {
        written = false;
        error = errno;
    }
    if (written && !SyncChecked(fileno(file), stemPath)) {
        written = false;
        error = errno;
    }
    if (written && (std::ferror(file) != 0 || fstat(fileno(file), &info) != 0)) {
        written = false;
        error = errno != 0 ? errno : EIO;
    }
    if (written && !NameSaveFile(fileno(file), folder, stem, name)) {
        written = false;
        error = errno;
    }
    const int injectedClose = Injected(FileStep::Close, stemPath);
    if (std::fclose(file) != 0 || injectedClose != 0) {
        if (written)
            error = injectedClose != 0 ? injectedClose : errno;
        written = false;
    }
    if (!written) {
        if (!name.empty())
            unlink(name.c_str());
        name.clear();
        return Fail(failure, error, stemPath);
    }
    return true;
}

// The mode bits of the file at path, or -1 when there is none.
int ModeOf(const CString& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}
} // namespace

BOOL CWordDictionary::WriteDictionaryFile(SaveFailure& failure) {
    const DictionaryLocation location = SaveLocation();
    if (location.saveFolder.empty()) {
        failure.kind = SaveFailure::Kind::NoHome;
        return FALSE;
    }
    std::string failedAt;
    if (const int error = MakeSaveFolder(location, failedAt))
        return Fail(failure, error, failedAt);
    const CString target = ResolveLinks(location.savePath);
    const CString folder = FolderOf(target);
    const CString stem = LoadString(IDS_TEMP_FILE);

    // Requests to end the program wait while the save waits for another copy.
    AfxLiveWait live;
    SaveLock lock;
    // A copy that wrongly judged this one's lock file left behind makes it start again.
    for (int round = 0;; ++round) {
        const int lockError = lock.Acquire(folder, LoadString(IDS_LOCK_FILE), LockWaitMs(),
                                           [&live](int ms) { live.Pause(ms); });
        struct stat targetInfo {};
        const int openError = lockError == 0 ? lock.OpenTarget(target, targetInfo) : 0;
        if (lockError == ETIMEDOUT || openError == ETIMEDOUT) {
            failure.kind = SaveFailure::Kind::LockTimeout;
            failure.lockFile = lock.LockFile();
            lock.Release();
            KeepAside(folder, stem, ModeOf(target), failure);
            return FALSE;
        }
        if (lockError != 0)
            return Fail(failure, lockError, folder);
        if (openError != 0)
            return Fail(failure, openError, target);
        const bool exists = lock.TargetDescriptor() >= 0;
        // A folder that this user may not change comes first: the file's own bits are moot then.
        if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return Fail(failure, errno, folder);
        if (exists && IsReadOnlyFile(target)) {
            failure.kind = SaveFailure::Kind::ReadOnlyFile;
            return Fail(failure, EACCES, target);
        }

        // The words to write: the file as it is now when another copy saved since the load,
        // with the words added here; and the words earlier saves kept aside. Without either,
        // this store itself.
        const bool savedMeanwhile =
            exists && m_loadedFile.size >= 0 && !(IdentityOf(targetInfo) == m_loadedFile);
        std::vector<KeptFile> kept = FindKeptFiles(folder, stem);
        const bool ownWords = !savedMeanwhile && kept.empty();
        CWordDictionary next;
        bool leftOut = m_loadLeftLinesOut != FALSE;
        if (savedMeanwhile) {
            if (lseek(lock.TargetDescriptor(), 0, SEEK_SET) != 0)
                return Fail(failure, errno, target);
            next.ReserveFor(targetInfo.st_size);
            if (const int readError = ReadWords(next, lock.TargetDescriptor(), target, leftOut))
                return Fail(failure, readError, target);
            for (size_t b = 0; b < m_buckets.size(); ++b) {
                for (size_t i = m_loadedSizes[b]; i < m_buckets[b].size(); ++i) {
                    CString word = m_buckets[b][i];
                    if (!next.ContainsWord(word))
                        next.AddWord(word);
                }
            }
        } else if (!ownWords) {
            next.m_buckets = m_buckets;
            next.m_count = m_count;
        }
        FoldKeptWords(next, kept);
        const CWordDictionary& store = ownWords ? *this : next;

        const int mode = exists ? static_cast<int>(targetInfo.st_mode & 0777) : -1;
        if (exists && leftOut &&
            !WriteBackup(lock.TargetDescriptor(), folder + LoadString(IDS_BACKUP_FILE), mode,
                         failure))
            return FALSE;

        CString name;
        struct stat written {};
        if (!WriteWordsFile(store, folder, stem, mode, name, written, failure))
            return FALSE;
        if (!lock.StillHeld() && round < 3) {
            unlink(name.c_str());
            continue;
        }

        // One atomic step replaces the dictionary: at every moment the old or the new file is
        // there.
        if (Injected(FileStep::Rename, target) != 0 || rename(name.c_str(), target.c_str()) != 0) {
            const int renameError = errno;
            // Kept under the name the player knows, unless that holds words not taken in here.
            const CString known = folder + stem;
            bool knownFree = ModeOf(known) < 0;
            for (const KeptFile& file : kept)
                knownFree = knownFree || file.path == known;
            failure.kept = knownFree && rename(name.c_str(), known.c_str()) == 0 ? known : name;
            return Fail(failure, renameError, target);
        }
        // The file now holds exactly what `store` holds: later saves start from it.
        if (!ownWords) {
            m_buckets = std::move(next.m_buckets);
            m_count = next.m_count;
        }
        m_loadedFile = IdentityOf(written);
        for (size_t b = 0; b < m_buckets.size(); ++b)
            m_loadedSizes[b] = static_cast<uint32_t>(m_buckets[b].size());
        m_loadLeftLinesOut = FALSE;
        if (!SyncDirectory(folder)) {
            // The kept words stay where they are until a save is sure to last.
            failure.kind = SaveFailure::Kind::NotLasting;
            return Fail(failure, errno, folder);
        }
        RemoveKeptFiles(kept);
        (void)SyncDirectory(folder); // a removal lost in a power cut only brings a duplicate back
        return TRUE;
    }
}

// Another copy holds the lock and may go on holding it: the words are put beside the
// dictionary in a complete file of their own, which the next save takes in.
void CWordDictionary::KeepAside(const CString& folder, const CString& stem, int mode,
                                SaveFailure& failure) {
    struct stat info {};
    if (!m_keptAside.empty() && stat(m_keptAside.c_str(), &info) == 0) {
        failure.kept = m_keptAside;
        return;
    }
    CString name;
    SaveFailure ignored;
    if (WriteWordsFile(*this, folder, stem, mode, name, info, ignored)) {
        (void)SyncDirectory(folder);
        m_keptAside = name;
        failure.kept = name;
    }
}

void CWordDictionary::ShowFatalError(const CString& text) {
    const CString caption = LoadString(IDS_FATAL_TITLE);
    MessageBox(GetActiveWindow(), text, caption, MB_OK | MB_ICONEXCLAMATION);
    AbortToStartup();
}
