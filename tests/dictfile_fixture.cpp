// Shared ground for the dictionary file tests: a temporary executable folder, strings, boxes.
#include "tests/dictfile_fixture.h"

#include <QApplication>
#include <QCursor>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dictionary/dictionary_file.h"
#include "dictionary/word_rule.h"
#include "platform/testing.h"
#include "resources/string_table.h"

// mkdtemp replaces the XXXXXX in place, which is why the pattern is a mutable std::string passed
// through data(). If it fails, the ASSERT ends SetUp and the test is not run. m_dir keeps a
// trailing '/' so that the helpers can append bare file names.
void DictionaryFileTest::SetUp() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zintok-dictfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern + "/";
    AfxSetModuleFileNameForTesting(m_dir + "zintok");
    // Where a save goes when the game's folder is not the player's: never the real home.
    setenv("XDG_DATA_HOME", (m_dir + "player-data").c_str(), 1);
    // Only the string lookup is registered; the face, icon and dialog slots stay null for these
    // tests.
    AfxSetResources(AFX_RESOURCES{FindProgramString, nullptr, nullptr, nullptr});
    // Records each box together with whether the wait cursor showed while it was up, runs the
    // test's m_onBox hook, then answers by box type. Yes/No boxes get m_answer; Retry/Cancel boxes
    // get Retry while m_retries lasts, counting it down, so m_retries = 2 gives Retry, Retry,
    // Cancel. Any other type gets OK.
    SetMessageBoxPresenter([this](const MessageBoxRequest& request) {
        m_boxes.push_back(RecordedBox{request, WaitCursorShown()});
        if (m_onBox)
            m_onBox(request);
        switch (request.flags & MB_TYPEMASK) {
        case MB_YESNO:
            return m_answer;
        case MB_RETRYCANCEL:
            return m_retries > 0 ? (--m_retries, IDRETRY) : IDCANCEL;
        default:
            return IDOK;
        }
    });
}

void DictionaryFileTest::TearDown() {
    SetMessageBoxPresenter(nullptr);
    SetFileFaultForTesting(nullptr);
    AfxSetModuleFileNameForTesting(CString());
    unsetenv("XDG_DATA_HOME");
    // The fatal exit leaves the wait cursor requested, as the program ends there anyway.
    for (int i = 0; i < 100 && WaitCursorShown(); ++i)
        EndWaitCursor();
    // Restores write permission first so that a folder left read-only by ForbidWriting can still
    // be emptied. The error_code overload of remove_all reports failure instead of throwing.
    chmod(m_dir.c_str(), 0700);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

bool WaitCursorShown() {
    const QCursor* cursor = QApplication::overrideCursor();
    // Only the topmost override cursor is checked, so a wait cursor hidden under another override
    // cursor counts as not shown.
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Within a void helper, a failed ASSERT returns only from this function: the calling test
    // still continues, with the failure recorded.
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadBytes(const std::string& path) {
    // A file that cannot be opened gives an empty string, the same result as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> StoreOrder(const CWordDictionary& dictionary) {
    std::vector<std::string> words;
    // Walks buckets 0 to 99 and keeps each bucket's internal order, which is the order SavedForm
    // writes.
    for (int b = 0; b < 100; ++b) {
        for (const CString& word : dictionary.GetBucket(b))
            words.push_back(word);
    }
    return words;
}

std::string SavedForm(const CWordDictionary& dictionary) {
    std::string bytes;
    // An empty store gives an empty string; otherwise every word, the last one included, ends in
    // CR LF.
    for (const std::string& word : StoreOrder(dictionary))
        bytes += word + "\r\n";
    return bytes;
}

// Trace of "AB\r\nCD": "AB" is taken, then no CR LF follows "CD", so the result is false. An empty
// input is true with no words. A bare "\r\n" passes only if IsValidWord accepts the empty word.
bool WholeFile(const std::string& bytes, std::vector<std::string>& words) {
    words.clear();
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos)
            return false;
        CString word = bytes.substr(at, end - at);
        if (!IsValidWord(word))
            return false;
        words.push_back(word);
        at = end + 2;
    }
    return true;
}

std::vector<std::string> SaveFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 is a starts-with test, so "qorvex.tmp" and every name that begins
        // with it are matched. directory_iterator gives no fixed order, and it throws if the
        // folder is missing.
        if (name.rfind("qorvex.tmp", 0) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

CWordDictionary LoadWithAddedWord(const std::string& added) {
    CWordDictionary dictionary;
    dictionary.Load();
    CString word = added;
    dictionary.AddWord(word);
    return dictionary;
}

CWordDictionary MakeStore(const std::vector<std::string>& words) {
    CWordDictionary dictionary;
    // Each word is copied into a CString before it goes to AddWord.
    for (CString word : words)
        dictionary.AddWord(word);
    return dictionary;
}

// The same seed always gives the same words, though duplicates can occur. The alphabet leaves out
// Q and Z, matching the letters the key glyphs exist for. Lengths come from 6 + next(5), which
// gives 6 to 10.
std::vector<std::string> GenerateWords(size_t count, uint32_t seed) {
    static const char letters[] = "ABCDEFGHIJKLMNOPRSTUVWXY";
    uint32_t state = seed;
    auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        // Shifting out the low 8 bits drops the state's lowest bits, which repeat over short
        // cycles when the modulus is a power of two.
        return (state >> 8) % range;
    };
    std::vector<std::string> words(count);
    for (std::string& word : words) {
        const uint32_t length = 6 + next(5);
        for (uint32_t i = 0; i < length; ++i)
            word += letters[next(24)];
    }
    return words;
}

bool SetInodeFlag(const std::string& path, int flag, bool on) {
    // O_NONBLOCK stops the open from hanging on a FIFO; read-only access is enough for the flag
    // ioctls and also opens directories.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    // If the read of the flags failed, the write is skipped instead of storing flags built from 0.
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

bool ForbidWriting(const std::string& folder) {
    if (geteuid() == 0)
        return SetInodeFlag(folder, FS_IMMUTABLE_FL, true);
    return chmod(folder.c_str(), 0555) == 0;
}

void AllowWriting(const std::string& folder) {
    if (geteuid() == 0)
        SetInodeFlag(folder, FS_IMMUTABLE_FL, false);
    chmod(folder.c_str(), 0700);
}

int RunUnprivileged(const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Supplementary groups and the gid are given up before the uid, because once the uid is no
        // longer root the process may not change them.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        // _exit skips the atexit handlers and the flushing of stdio buffers copied from the
        // parent, so the child does not repeat the parent's pending output.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which none of the child's own exit codes can be.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
