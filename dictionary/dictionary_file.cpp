// Loading the dictionary file into the store, saving the store back, and the fatal-error report.
#include "dictionary/dictionary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "dictionary/dictionary_location.h"
#include "dictionary/dictionary_strings.h"
#include "dictionary/word_dictionary.h"
#include "platform/afxcursor.h"
#include "platform/afxmsgbox.h"
#include "platform/afxresource.h"
#include "platform/afxwnd.h"
#include "platform/shell_services.h"

namespace {
TemporaryFileCloser g_closeTemporaryFile = nullptr;

// A folder opens like a file here but is no more readable than a missing file.
FILE* OpenForReading(const CString& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    struct stat info {};
    if (file != nullptr && (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// Always a fresh file of our own, never one a stale link points to, carrying the dictionary's
// permission bits so that the rename does not change who may read the dictionary.
FILE* CreateTemporaryFile(const CString& tempPath, const CString& dictPath) {
    if (unlink(tempPath.c_str()) != 0 && errno != ENOENT)
        return nullptr;
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat old {};
    if (stat(dictPath.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        (void)fchmod(fd, old.st_mode & 0777);
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr)
        close(fd);
    return file;
}

// Everything written must be on the disk before the file may replace the dictionary; a failure
// that only shows when the last buffer goes out counts as much as a failed write.
bool FinishTemporaryFile(FILE* file) {
    bool stored = std::fflush(file) == 0;
    // A file system that cannot sync at all (EINVAL) has nothing more to store.
    stored = stored && (fsync(fileno(file)) == 0 || errno == EINVAL);
    stored = stored && std::ferror(file) == 0;
    const int closed =
        g_closeTemporaryFile != nullptr ? g_closeTemporaryFile(file) : std::fclose(file);
    return stored && closed == 0;
}

// Makes the rename itself survive a power failure; the dictionary is whole either way.
void SyncDirectory(const CString& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)fsync(fd);
    close(fd);
}
} // namespace

void SetTemporaryFileCloserForTesting(TemporaryFileCloser closer) {
    g_closeTemporaryFile = closer;
}

void CWordDictionary::Load() {
    BeginWaitCursor();
    const CString path = LocateDictionary(GetAppDirectory(), LoadString(IDS_DICT_FILE)).readPath;
    FILE* file = OpenForReading(path);
    if (file == nullptr) {
        CString text;
        FormatString(text, LoadString(IDS_CANT_READ_DICT).c_str(), path.c_str());
        ShowFatalError(text);
    }
    CString line;
    do {
        ReadLine(file, line);
        AddWord(line);
    } while (!line.empty());
    std::fclose(file);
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
    BeginWaitCursor();
    const DictionaryLocation location =
        LocateDictionary(GetAppDirectory(), LoadString(IDS_DICT_FILE));
    const CString directory = location.saveFolder;
    const CString dictPath = location.savePath;
    const CString tempPath = directory + LoadString(IDS_TEMP_FILE);
    FILE* file = MakeSaveFolder(location) ? CreateTemporaryFile(tempPath, dictPath) : nullptr;
    if (file == nullptr) {
        EndWaitCursor();
        return;
    }
    BOOL failed = FALSE;
    for (const CStringArray& bucket : m_buckets) {
        for (const CString& word : bucket) {
            if (WriteLine(file, word) == -1) {
                failed = TRUE;
                break;
            }
        }
    }
    if (!FinishTemporaryFile(file))
        failed = TRUE;
    // One atomic step replaces the dictionary: at every moment the old or the new file is there.
    if (!failed && std::rename(tempPath.c_str(), dictPath.c_str()) == 0)
        SyncDirectory(directory);
    EndWaitCursor();
}

void CWordDictionary::ShowFatalError(const CString& text) {
    const CString caption = LoadString(IDS_FATAL_TITLE);
    MessageBox(GetActiveWindow(), text, caption, MB_OK | MB_ICONEXCLAMATION);
    AbortToStartup();
}
