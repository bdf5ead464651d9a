// Saving the dictionary file: the question, the written bytes, links, and the backup of left-out
// lines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "dictionary/dictionary_file.h"
#include "platform/testing.h"
#include "tests/dictfile_fixture.h"

namespace {
using DictionarySave = DictionaryFileTest;

// Tests of CWordDictionary::Save: when words were added it asks a yes/no question, then writes the
// store in store order with CR LF line ends. Each test writes a dictionary file, loads it with one
// added word through LoadWithAddedWord, calls Save, and checks the bytes on disk, the boxes
// recorded in m_boxes and the kinds of files left behind. The temporary file is created beside the
// real target and must be gone afterwards. A link at the temporary path is never written through
// or removed, while a link at the dictionary path is followed and kept. When Load left lines out,
// the replaced file is kept as a backup. Fault hooks passed to SetFileFaultForTesting only watch
// file steps and return 0, so no step fails.
const std::string KEYPAD_BUTTON_ABCDEF = "KEYPAD\r\nBUTTON\r\nABCDEF\r\n";

// Set by the hook at the Close step and read after Save returns, so it holds the cursor state
// while the written file was being closed.
bool g_waitCursorAtClose = false;
// Returning 0 lets every step go ahead; this hook only records and injects no fault.
int NoteWaitCursorAtClose(FileStep step, const char*) {
    if (step == FileStep::Close)
        g_waitCursorAtClose = WaitCursorShown();
    return 0;
}
} // namespace

// The expected bytes follow store order, not file order: the loaded ABCDEF and the added BACDEF
// come before KEYPAD and BUTTON.
TEST_F(DictionarySave, AskedYesWritesStoreOrderWithCrLf) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    SetFileFaultForTesting(NoteWaitCursorAtClose);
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
    EXPECT_FALSE(box.waitCursor);
    // A true here means the wait cursor was on during the write, even though the question box
    // before it had none.
    EXPECT_TRUE(g_waitCursorAtClose);
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_FALSE(dictionary.IsModified());

    // The question comes once for the words added so far.
    dictionary.Save();
    // The first Save cleared the modified flag, so a Save with nothing new shows no second box.
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(DictionarySave, DuplicatesAreWrittenTwice) {
    WriteBytes(DictPath(), "KEYPAD\nKEYPAD\n");
    // Both loaded duplicates stay in the store, and the lower-case word is taken in as KEYPAD, so
    // three equal lines are written.
    CWordDictionary dictionary = LoadWithAddedWord("keypad");
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), "KEYPAD\r\nKEYPAD\r\nKEYPAD\r\n");
}

TEST_F(DictionarySave, AnsweredNoLeavesTheFile) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    // After a No the file is left as it was, yet the modified flag is still cleared, so the later
    // Save asks nothing.
    m_answer = IDNO;
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    dictionary.Save();
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_FALSE(dictionary.IsModified());
    EXPECT_EQ(ReadBytes(DictPath()), KEYPAD_BUTTON_ABCDEF);
    EXPECT_FALSE(FileExists(TempPath()));
    EXPECT_FALSE(WaitCursorShown());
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
    // 40000 words pass 32767, the largest signed 16-bit value, so the count and the store order
    // must both hold beyond it.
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

TEST_F(DictionarySave, KeepsThePermissionBitsAndIsNotLedAwayByALinkNamedLikeItsFile) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    ASSERT_EQ(chmod(DictPath().c_str(), 0640), 0);
    // A leftover link must not lead the save into another file, nor its words into the list.
    const std::string other = m_dir + "other";
    WriteBytes(other, "FOREIGN\r\n");
    // The temporary path already exists as a link to other; the save must neither write through it
    // nor remove it.
    ASSERT_EQ(symlink(other.c_str(), TempPath().c_str()), 0);

    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n");
    struct stat info {};
    ASSERT_EQ(lstat(DictPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The mask keeps the permission bits plus the setuid, setgid and sticky bits, so any extra bit
    // would also show.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(other), "FOREIGN\r\n");
    ASSERT_EQ(lstat(TempPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "not ours to remove";
}

TEST_F(DictionarySave, ALinkedDictionaryIsSavedThroughItsLink) {
    // A player keeps the list in a synced folder and links to it from the game's folder.
    const std::string synced = m_dir + "synced/";
    ASSERT_EQ(mkdir(synced.c_str(), 0700), 0);
    ASSERT_EQ(symlink("synced/words.dat", (m_dir + "middle").c_str()), 0);
    const struct {
        const char* how;
        std::string link;
    } cases[] = {
        {"relative link", "synced/words.dat"},
        {"absolute link", synced + "words.dat"},
        {"chain of links", "middle"},
    };
    // Static because the lambda below captures nothing, which lets it pass as a plain function
    // pointer to the fault hook.
    static std::string createdAt;
    SetFileFaultForTesting([](FileStep step, const char* path) {
        if (step == FileStep::Create)
            createdAt = path;
        return 0;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        WriteBytes(synced + "words.dat", KEYPAD_BUTTON_ABCDEF);
        // symlink fails when the name already exists, so the file or link from the earlier case is
        // removed first.
        unlink(DictPath().c_str());
        ASSERT_EQ(symlink(c.link.c_str(), DictPath().c_str()), 0);
        CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
        dictionary.Save();

        struct stat info {};
        ASSERT_EQ(lstat(DictPath().c_str(), &info), 0);
        ASSERT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
        char target[256] = {};
        // One byte is held back so the zero-filled array always ends in a terminator for the
        // string made from it.
        ASSERT_GT(readlink(DictPath().c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), c.link);
        EXPECT_EQ(ReadBytes(synced + "words.dat"), "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n");
        // The temporary file is made beside the target, so the rename stays on its disk.
        EXPECT_EQ(createdAt, synced + "qorvex.tmp");
        EXPECT_FALSE(FileExists(synced + "qorvex.tmp"));
        EXPECT_FALSE(FileExists(TempPath()));
        EXPECT_EQ(m_boxes.size(), 1u) << "the question only";
        m_boxes.clear();
    }
}

TEST_F(DictionarySave, KeepsTheReplacedFileAsBackupWhenTheLoadLeftLinesOut) {
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string bytes;
        // backup is true only where Load dropped or cut a line; case changes, a missing final line
        // end, a lone trailing 0x1A or empty line, and a whole mark lose no word and leave no
        // backup.
        bool backup;
    } cases[] = {
        {"a skipped line", "KEYPAD\r\nAB\r\nBUTTON\r\n", true},
        {"a line behind the first empty line", "KEYPAD\r\n\r\nBUTTON\r\n", true},
        {"a line behind 0x1A",
         "KEYPAD\r\nBUTTON\r\n\x1A"
         "ABCDEF\r\n",
         true},
        {"a line cut at a NUL", "KEYPAD\0XY\r\nBUTTON\r\n"s, true},
        {"a line over 1023 characters", std::string(1030, 'A') + "\r\nKEYPAD\r\n", true},
        {"a half byte-order mark", "\xEF\xBBKEYPAD\r\nBUTTON\r\n", true},
        {"lower case, taken in", "keypad\r\nBUTTON\r\n", false},
        {"no line end at the end", "KEYPAD\r\nBUTTON", false},
        {"a final 0x1A alone", "KEYPAD\r\nBUTTON\r\n\x1A", false},
        {"a final empty line alone", "KEYPAD\nBUTTON\n\r\n", false},
        {"a byte-order mark", "\xEF\xBB\xBFKEYPAD\r\nBUTTON\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so that a backup left by an earlier case cannot satisfy this one.
        unlink(BackupPath().c_str());
        WriteBytes(DictPath(), c.bytes);
        CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
        dictionary.Save();
        EXPECT_EQ(ReadBytes(DictPath()), SavedForm(dictionary));
        EXPECT_EQ(FileExists(BackupPath()), c.backup);
        if (c.backup) {
            EXPECT_EQ(ReadBytes(BackupPath()), c.bytes);
        }
        EXPECT_FALSE(FileExists(TempPath()));
    }

    // The byte-order mark is no part of the first word, and is not written back.
    WriteBytes(DictPath(), "\xEF\xBB\xBFKEYPAD\r\nBUTTON\r\n");
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    EXPECT_TRUE(dictionary.ContainsWord("KEYPAD"));
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), "BACDEF\r\nKEYPAD\r\nBUTTON\r\n");
}

TEST_F(DictionarySave, ABackupReplacesAnOlderOneAndKeepsThePermissionBits) {
    // An existing backup is overwritten, not kept beside the new one.
    WriteBytes(BackupPath(), "older backup");
    const std::string old = "KEYPAD\r\n\r\nBUTTON\r\n";
    WriteBytes(DictPath(), old);
    ASSERT_EQ(chmod(DictPath().c_str(), 0640), 0);
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    dictionary.Save();
    EXPECT_EQ(ReadBytes(BackupPath()), old);
    struct stat info {};
    // stat, not lstat: the check is on the mode of the file the backup path resolves to, which
    // must match the dictionary's 0640.
    ASSERT_EQ(stat(BackupPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // The saved file has nothing left out: a later save keeps the backup as it is.
    CString word = "ABCDEF";
    // The first save wrote every word, so this save leaves nothing out and the backup keeps the
    // first replaced file.
    dictionary.AddWord(word);
    dictionary.Save();
    EXPECT_EQ(ReadBytes(BackupPath()), old);
    EXPECT_EQ(ReadBytes(DictPath()), SavedForm(dictionary));
}
