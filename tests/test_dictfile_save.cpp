// Saving the dictionary file: the question, the written bytes, and that no failure loses the file.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "dictionary/dictionary_file.h"
#include "platform/afxcursor.h"
#include "platform/shell_services.h"
#include "tests/dictfile_fixture.h"

namespace {
using DictionarySave = DictionaryFileTest;

const std::string KEYPAD_BUTTON_ABCDEF = "KEYPAD\r\nBUTTON\r\nABCDEF\r\n";

CWordDictionary LoadWithAddedWord(const std::string& added) {
    CWordDictionary dictionary;
    dictionary.Load();
    CString word = added;
    dictionary.AddWord(word);
    return dictionary;
}

int g_waitCursorAtClose = -1;
int CloseAndNoteWaitCursor(FILE* file) {
    g_waitCursorAtClose = AfxGetWaitCursorCount();
    return std::fclose(file);
}
int CloseButReportFailure(FILE* file) {
    std::fclose(file);
    return EOF;
}

// Lowers the largest file this process may write, as a full disk would stop it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

// Runs the check in a child process that, like a player, cannot override file permissions.
int RunUnprivileged(const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST_F(DictionarySave, AskedYesWritesStoreOrderWithCrLf) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    SetTemporaryFileCloserForTesting(CloseAndNoteWaitCursor);
    dictionary.Save();

    EXPECT_EQ(ReadBytes(DictPath()), "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n");
    EXPECT_FALSE(FileExists(TempPath()));
    ASSERT_EQ(m_boxes.size(), 1u);
    const RecordedBox& box = m_boxes[0];
    EXPECT_EQ(box.request.text, "New words were added to the dictionary.  Save them?");
    EXPECT_EQ(box.request.caption, "Zintok");
    EXPECT_EQ(box.request.flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(box.request.owner, nullptr);
    // No wait cursor over the question; one while the file is written; none afterwards.
    EXPECT_EQ(box.waitCursorCount, 0);
    EXPECT_EQ(g_waitCursorAtClose, 1);
    EXPECT_EQ(AfxGetWaitCursorCount(), 0);
    EXPECT_FALSE(dictionary.IsModified());

    // The question comes once for the words added so far.
    dictionary.Save();
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(DictionarySave, DuplicatesAreWrittenTwice) {
    WriteBytes(DictPath(), "KEYPAD\nKEYPAD\n");
    CWordDictionary dictionary = LoadWithAddedWord("keypad");
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), "KEYPAD\r\nKEYPAD\r\nKEYPAD\r\n");
}

TEST_F(DictionarySave, AnsweredNoLeavesTheFile) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    m_answer = IDNO;
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    dictionary.Save();
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_FALSE(dictionary.IsModified());
    EXPECT_EQ(ReadBytes(DictPath()), KEYPAD_BUTTON_ABCDEF);
    EXPECT_FALSE(FileExists(TempPath()));
    EXPECT_EQ(AfxGetWaitCursorCount(), 0);
    dictionary.Save();
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(DictionarySave, NothingAddedAsksNothing) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    CWordDictionary dictionary;
    dictionary.Load();
    dictionary.Save();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(ReadBytes(DictPath()), KEYPAD_BUTTON_ABCDEF);
    EXPECT_FALSE(FileExists(TempPath()));
}

TEST_F(DictionarySave, WrittenFileReadsBackInStoreOrderBeyond32767Words) {
    const std::vector<std::string> words = GenerateWords(40000, 7);
    std::string bytes;
    for (const std::string& word : words)
        bytes += word + "\n";
    WriteBytes(DictPath(), bytes);
    CWordDictionary dictionary = LoadWithAddedWord("KEYPAD");
    ASSERT_EQ(dictionary.GetCount(), 40001);
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), SavedForm(dictionary));

    CWordDictionary reread;
    reread.Load();
    EXPECT_EQ(reread.GetCount(), 40001);
    EXPECT_EQ(StoreOrder(reread), StoreOrder(dictionary));
}

TEST_F(DictionarySave, KeepsThePermissionBitsAndReplacesAStaleTemporaryFile) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    ASSERT_EQ(chmod(DictPath().c_str(), 0640), 0);
    // A leftover link must not lead the save into another file.
    const std::string other = m_dir + "other";
    WriteBytes(other, "untouched");
    ASSERT_EQ(symlink(other.c_str(), TempPath().c_str()), 0);

    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n");
    struct stat info {};
    ASSERT_EQ(lstat(DictPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(other), "untouched");
    EXPECT_FALSE(FileExists(TempPath()));
}

TEST_F(DictionarySave, ReadOnlyFolderLeavesTheFile) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    ASSERT_EQ(chmod(m_dir.c_str(), 0555), 0);
    const int result = RunUnprivileged([&] {
        dictionary.Save();
        return m_boxes.size() == 1 && AfxGetWaitCursorCount() == 0 && !dictionary.IsModified();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(DictPath()), KEYPAD_BUTTON_ABCDEF);
    EXPECT_FALSE(FileExists(TempPath()));
}

TEST_F(DictionarySave, FullDiskLeavesTheFile) {
    const struct {
        const char* situation;
        size_t words;
        rlim_t limit;
    } cases[] = {
        {"a write fails", 3000, 1000},
        {"only the last flush fails", 2, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        const std::vector<std::string> words = GenerateWords(c.words, 3);
        std::string old;
        for (const std::string& word : words)
            old += word + "\r\n";
        WriteBytes(DictPath(), old);
        CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
        m_boxes.clear();
        {
            FileSizeLimit full(c.limit);
            dictionary.Save();
        }
        EXPECT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(ReadBytes(DictPath()), old);
        // The temporary file keeps what got written.
        ASSERT_TRUE(FileExists(TempPath()));
        const std::string kept = ReadBytes(TempPath());
        EXPECT_EQ(kept.size(), c.limit);
        EXPECT_EQ(kept, SavedForm(dictionary).substr(0, kept.size()));
        EXPECT_EQ(AfxGetWaitCursorCount(), 0);
    }
}

TEST_F(DictionarySave, FailingCloseLeavesTheFile) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    SetTemporaryFileCloserForTesting(CloseButReportFailure);
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), KEYPAD_BUTTON_ABCDEF);
    EXPECT_EQ(ReadBytes(TempPath()), "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n");
    EXPECT_EQ(AfxGetWaitCursorCount(), 0);
}

TEST_F(DictionarySave, FailedRenameKeepsTheNewWordsInTheTemporaryFile) {
    CWordDictionary dictionary = MakeStore({"KEYPAD", "BUTTON"});
    // A folder in the dictionary's place cannot be replaced by a file.
    ASSERT_EQ(mkdir(DictPath().c_str(), 0700), 0);
    dictionary.Save();
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(ReadBytes(TempPath()), "KEYPAD\r\nBUTTON\r\n");
    EXPECT_EQ(AfxGetWaitCursorCount(), 0);
}
