// Loading the dictionary file into the store, saving the store back, and the fatal-error report.
#include "dictionary/dictionary_file.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dictionary/dictionary_location.h"
#include "dictionary/dictionary_strings.h"
#include "dictionary/file_steps.h"
#include "dictionary/word_dictionary.h"
#include "platform/afxcursor.h"
#include "platform/afxmsgbox.h"
#include "platform/afxresource.h"
#include "platform/afxwnd.h"
#include "platform/shell_services.h"

namespace {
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

DictionaryLocation GetDictionaryLocation() {
    return LocateDictionary(GetAppDirectory(), LoadString(IDS_DICT_FILE));
}

DictionaryLocation CWordDictionary::SaveLocation() const {
    if (m_saveFolder.empty())
        return GetDictionaryLocation();
    DictionaryLocation location;
    location.saveFolder = m_saveFolder;
    location.savePath = m_savePath;
    location.inPlayerFolder = m_saveInPlayerFolder != FALSE;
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
                     SaveLocation().savePath.c_str(), DescribeCause(failure).c_str());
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
    const DictionaryLocation location = SaveLocation();
    // Nowhere to save (no home folder), or the player's data folder cannot be made.
    if (location.saveFolder.empty())
        return Fail(failure, ENOENT, LoadString(IDS_DICT_FILE));
    errno = 0;
    if (!MakeSaveFolder(location))
        return Fail(failure, errno != 0 ? errno : ENOTDIR, location.saveFolder);
    const CString target = ResolveLinks(location.savePath);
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
        merged.ReserveFor(lock.Info().st_size);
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
    if (Injected(FileStep::Rename, target) != 0 ||
        std::rename(tempPath.c_str(), target.c_str()) != 0) {
        failure.keptTemp = tempPath;
        return Fail(failure, errno, target);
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
