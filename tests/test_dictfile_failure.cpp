// A save that fails is told with its cause and can be retried; the dictionary stays as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "dictionary/dictionary_file.h"
#include "platform/testing.h"
#include "tests/dictfile_fixture.h"

namespace {
using DictionarySaveFailure = DictionaryFileTest;

// One failing call: the n-th time the step runs on a file whose name ends so, once.
struct PlannedFault {
    FileStep step;
    std::string fileEnd;
    // onCall counts from 1 over matching calls only. With 2500, the first 2499 matching calls go
    // through and the 2500th returns error. After that, fired lets every later call through, which
    // is what lets a Retry save succeed.
    int onCall;
    int error;
    int calls = 0;
    bool fired = false;
    long long tempSizeAtFailure = -1; // what the temporary file held when the call failed
};
// An error of 0 is what FailAsPlanned returns for any call it lets through. So this starting plan
// fails nothing, even though its empty file end matches every path; each test puts in its own
// plan.
PlannedFault g_plan{FileStep::Read, "", 0, 0};
// Only the folder part of this path is used: it tells FailAsPlanned where to look for the file
// being written when a planned call fails.
std::string g_tempPath;

// The size test keeps compare within the text; an empty end matches any text.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The size of the file this process is writing in the folder: it has no name yet, so it is found
// among the open files, or by its own name where the file system gives it one at once.
long long SizeOfFileBeingWritten(const std::string& folder) {
    // Each link under /proc/self/fd names what one open descriptor of this process refers to. Only
    // targets inside the folder that end with " (deleted)" or contain "qorvex.tmp." are taken as
    // the file being written.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (error || target.rfind(folder, 0) != 0 ||
            (target.find(" (deleted)") == std::string::npos &&
             target.find("qorvex.tmp.") == std::string::npos))
            continue;
        struct stat info {};
        // stat on the /proc link follows it to the open file itself, so the size is read even
        // while the file has no name. S_ISREG passes over descriptors that are not plain files.
        if (stat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return info.st_size;
    }
    // -1 when no open file matched, which the part-way check below treats as nothing written.
    return -1;
}

int FailAsPlanned(FileStep step, const char* path) {
    // The tests run in order and stop at the first that holds. So calls only grows for a matching
    // step and file end while the plan has not fired. With onCall 1, the first matching call
    // fails.
    if (g_plan.fired || step != g_plan.step || !EndsWith(path, g_plan.fileEnd) ||
        ++g_plan.calls < g_plan.onCall)
        return 0;
    g_plan.fired = true;
    // Measured before the error is returned, while the failing save still has its partial file
    // open. The folder is g_tempPath up to and including its last slash.
    g_plan.tempSizeAtFailure =
        SizeOfFileBeingWritten(g_tempPath.substr(0, g_tempPath.rfind('/') + 1));
    return g_plan.error;
}

// Builds the text a failed save's box is expected to show, with its sentences two spaces apart.
// For dictionary d and cause "the disk is full" it gives "Cannot save dictionary file d: the disk
// is full.  The file is unchanged.  Retry saves again; Cancel closes without saving." A non-empty
// kept adds the sentence naming where the new words stay, before the Retry sentence.
std::string FailureText(const std::string& dictionary, const std::string& cause,
                        const std::string& kept = "") {
    std::string text =
        "Cannot save dictionary file " + dictionary + ": " + cause + ".  The file is unchanged.";
    if (!kept.empty())
        text += "  The new words are kept in " + kept + ".";
    return text + "  Retry saves again; Cancel closes without saving.";
}

// 3000 generated words from seed 3, one per CRLF-ended line. That is at least 6000 bytes, well
// over the 1000-byte size limit used below.
std::string OldFile() {
    std::string bytes;
    for (const std::string& word : GenerateWords(3000, 3))
        bytes += word + "\r\n";
    return bytes;
}

// Lowers the largest file this process may write, as a full disk would stop it.
class FileSizeLimit {
public:
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise the
    // soft limit back.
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
    // Not copyable, so the old limit and signal handler are put back exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

} // namespace

// Each planned failure runs twice, answered once with Cancel and once with Retry. The hook fails a
// single call, so a retried save meets no fault.
TEST_F(DictionarySaveFailure, EachFailingCallIsToldAndRetrySaves) {
    const std::string old = OldFile();
    const struct {
        const char* call;
        FileStep step;
        const char* file;
        int onCall;
        int error;
        std::string cause;
        bool kept; // the complete temporary file stays
    } cases[] = {
        {"create", FileStep::Create, "qorvex.tmp", 1, EACCES, "no permission to change " + Folder(),
         false},
        {"first write", FileStep::Write, "qorvex.tmp", 1, ENOSPC, "the disk is full", false},
        {"write part-way", FileStep::Write, "qorvex.tmp", 2500, EDQUOT, "the disk is full", false},
        {"flush", FileStep::Flush, "qorvex.tmp", 1, ENOSPC, "the disk is full", false},
        {"sync", FileStep::Sync, "qorvex.tmp", 1, EIO, "the disk reported an error", false},
        {"close", FileStep::Close, "qorvex.tmp", 1, EIO, "the disk reported an error", false},
        {"close, other cause", FileStep::Close, "qorvex.tmp", 1, ESTALE,
         "the network disk lost track of the file", false},
        {"rename", FileStep::Rename, "qorvex.dat", 1, EROFS, "the disk is read-only", true},
        {"rename, no permission", FileStep::Rename, "qorvex.dat", 1, EPERM,
         "no permission to change " + DictPath(), true},
    };
    // FailAsPlanned reads this to find the folder whose open file it measures.
    g_tempPath = TempPath();
    SetFileFaultForTesting(FailAsPlanned);
    for (const auto& c : cases) {
        for (const bool retry : {false, true}) {
            SCOPED_TRACE(std::string(c.call) + (retry ? ", Retry" : ", Cancel"));
            WriteBytes(DictPath(), old);
            unlink(TempPath().c_str());
            m_boxes.clear();
            // One Retry answer for the Retry pass, none for the Cancel pass.
            m_retries = retry ? 1 : 0;
            bool dictionaryWhole = false, tempAsExpected = false;
            // Runs while a box is up, so it records the disk as the player would find it then. The
            // failure box comes last, so its values are the ones checked.
            m_onBox = [&](const MessageBoxRequest&) {
                dictionaryWhole = ReadBytes(DictPath()) == old;
                tempAsExpected = FileExists(TempPath()) == c.kept;
            };
            CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
            // Set after loading, so the load's file calls neither count toward onCall nor fire the
            // plan. The fresh aggregate also resets calls, fired and the recorded size.
            g_plan = PlannedFault{c.step, c.file, c.onCall, c.error};
            dictionary.Save();

            EXPECT_TRUE(g_plan.fired);
            // A Retry that succeeds shows no further box, so both answers must give exactly two
            // boxes.
            ASSERT_EQ(m_boxes.size(), 2u) << "the question, then the failure once";
            const RecordedBox& box = m_boxes[1];
            EXPECT_EQ(box.request.text,
                      FailureText(DictPath(), c.cause, c.kept ? TempPath() : std::string()));
            EXPECT_EQ(box.request.caption, "Zintok - Error");
            EXPECT_EQ(box.request.flags, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
            EXPECT_EQ(box.request.owner, nullptr) << "the active window";
            EXPECT_FALSE(box.waitCursor);
            EXPECT_TRUE(dictionaryWhole) << "the dictionary is untouched while the box is up";
            EXPECT_TRUE(tempAsExpected) << "a partial temporary file is gone";
            EXPECT_FALSE(WaitCursorShown());
            EXPECT_FALSE(dictionary.IsModified());
            // The plan has already fired, so the retried save replaces the dictionary and leaves
            // no temporary file.
            if (retry) {
                EXPECT_EQ(ReadBytes(DictPath()), SavedForm(dictionary));
                EXPECT_FALSE(FileExists(TempPath()));
            } else {
                EXPECT_EQ(ReadBytes(DictPath()), old);
                // Only the cases where the rename failed keep the temporary file, and it holds the
                // complete new save.
                EXPECT_EQ(FileExists(TempPath()), c.kept);
                if (c.kept) {
                    EXPECT_EQ(ReadBytes(TempPath()), SavedForm(dictionary));
                }
            }
        }
    }
    // A write that fails part-way has put part of the file on the disk before it is removed.
    m_onBox = nullptr;
    // ENOSPC on the 2500th write, answered with Cancel and with no box callback. The recorded size
    // shows that bytes had reached the disk before the file was removed.
    g_plan = PlannedFault{FileStep::Write, "qorvex.tmp", 2500, ENOSPC};
    m_retries = 0;
    WriteBytes(DictPath(), old);
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    dictionary.Save();
    EXPECT_GT(g_plan.tempSizeAtFailure, 0);
    EXPECT_FALSE(FileExists(TempPath()));
}

TEST_F(DictionarySaveFailure, RealFailuresAreToldAndRetrySavesOnceTheyAreGone) {
    // Shared by each case's cause and remedy, so a remedy can lift the limit its cause set.
    std::unique_ptr<FileSizeLimit> full;
    const struct {
        const char* situation;
        std::string old;
        std::function<void()> cause;
        std::function<void()> remedy; // what the player does before Retry
        std::string text;
    } cases[] = {
        {"a full disk stops a write", OldFile(),
         [&] { full = std::make_unique<FileSizeLimit>(1000); }, [&] { full.reset(); },
         FailureText(DictPath(), "the file grew larger than allowed")},
        // The whole file fits in the library's buffer: only its flush writes, and fails.
        {"a full disk stops only the last flush", "KEYPAD\r\n",
         [&] { full = std::make_unique<FileSizeLimit>(10); }, [&] { full.reset(); },
         FailureText(DictPath(), "the file grew larger than allowed")},
        // Not replaced by anyone, root included; the player makes it writable again.
        {"a dictionary made read-only", OldFile(),
         [&] { ASSERT_EQ(chmod(DictPath().c_str(), 0444), 0); },
         [&] { chmod(DictPath().c_str(), 0644); },
         FailureText(DictPath(), DictPath() + " is read-only")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // In the second case the old file is one 8-byte line. With BACDEF added the save is 16
        // bytes: over the 10-byte limit, yet small enough that only the final flush writes.
        WriteBytes(DictPath(), c.old);
        m_boxes.clear();
        m_retries = 1;
        bool dictionaryWhole = false, noTemp = false;
        m_onBox = [&](const MessageBoxRequest& request) {
            // The question box, shown first, has other flags and is passed over. So the remedy
            // runs once, just before the Retry answer.
            if (request.flags != (MB_RETRYCANCEL | MB_ICONEXCLAMATION))
                return;
            dictionaryWhole = ReadBytes(DictPath()) == c.old;
            struct stat info {};
            // lstat does not follow a link. A missing entry and a folder at the temporary path
            // both count as no temporary file left.
            noTemp = lstat(TempPath().c_str(), &info) != 0 || S_ISDIR(info.st_mode);
            c.remedy();
        };
        CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
        c.cause();
        dictionary.Save();
        // Lifts the limit even if no failure box ran the remedy, so later cases write freely.
        full.reset();
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_EQ(m_boxes[1].request.text, c.text);
        EXPECT_TRUE(dictionaryWhole);
        EXPECT_TRUE(noTemp);
        EXPECT_EQ(ReadBytes(DictPath()), SavedForm(dictionary)) << "saved at the retry";
        EXPECT_FALSE(FileExists(TempPath()));
    }
}

TEST_F(DictionarySaveFailure, AFolderInTheDictionarysPlaceIsToldBeforeAnythingIsWritten) {
    CWordDictionary dictionary = MakeStore({"KEYPAD", "BUTTON"});
    // A folder holds the dictionary's name. The failure box's callback removes it, so the single
    // Retry can write the file.
    ASSERT_EQ(mkdir(DictPath().c_str(), 0700), 0);
    m_retries = 1;
    m_onBox = [&](const MessageBoxRequest& request) {
        if (request.flags == (MB_RETRYCANCEL | MB_ICONEXCLAMATION))
            rmdir(DictPath().c_str());
    };
    dictionary.Save();
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].request.text, FailureText(DictPath(), DictPath() + " is a folder"));
    EXPECT_EQ(ReadBytes(DictPath()), "KEYPAD\r\nBUTTON\r\n") << "saved at the retry";
    EXPECT_FALSE(WaitCursorShown());
}

TEST_F(DictionarySaveFailure, AReadOnlyFolderIsToldWithoutTouchingTheFile) {
    const std::string old = "KEYPAD\r\nBUTTON\r\nABCDEF\r\n";
    WriteBytes(DictPath(), old);
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    // The folder loses write permission. RunUnprivileged is needed because a privileged process is
    // not stopped by permission bits.
    ASSERT_EQ(chmod(m_dir.c_str(), 0555), 0);
    const std::string expected = FailureText(DictPath(), "no permission to change " + Folder());
    // The checks run inside the unprivileged call and come back folded into its result, which must
    // be 0.
    const int result = RunUnprivileged([&] {
        dictionary.Save();
        return m_boxes.size() == 2 && m_boxes[1].request.text == expected &&
               !WaitCursorShown() && !dictionary.IsModified();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(DictPath()), old);
    EXPECT_FALSE(FileExists(TempPath()));
}

TEST_F(DictionarySaveFailure, AFailedBackupStopsTheSaveBeforeAnythingIsReplaced) {
    const std::string old = "KEYPAD\r\n\r\nBUTTON\r\n";
    WriteBytes(DictPath(), old);
    const struct {
        const char* call;
        FileStep step;
        int error;
        std::string cause;
    } cases[] = {
        {"create", FileStep::Create, EACCES, "no permission to change " + Folder()},
        {"write", FileStep::Write, ENOSPC, "the disk is full"},
        {"sync", FileStep::Sync, EIO, "the disk reported an error"},
        {"close", FileStep::Close, EIO, "the disk reported an error"},
    };
    // Installed here as well, so this test does not rely on the one above having run.
    g_tempPath = TempPath();
    SetFileFaultForTesting(FailAsPlanned);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_boxes.clear();
        CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
        // Each step fails on its first call on a path ending in qorvex.bak. The save must stop
        // there, leaving the old bytes, no backup and no temporary file.
        g_plan = PlannedFault{c.step, "qorvex.bak", 1, c.error};
        dictionary.Save();
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_EQ(m_boxes[1].request.text, FailureText(DictPath(), c.cause));
        EXPECT_EQ(ReadBytes(DictPath()), old);
        EXPECT_FALSE(FileExists(BackupPath()));
        EXPECT_FALSE(FileExists(TempPath()));
    }
}

TEST_F(DictionarySaveFailure, AnImmutableFileOrAnAppendOnlyFolderIsToldAndRetried) {
    const std::string old = "KEYPAD\r\nBUTTON\r\nABCDEF\r\n";
    WriteBytes(DictPath(), old);
    // Not skipped where it cannot run: a green run then means this case ran.
    ASSERT_TRUE(SetInodeFlag(DictPath(), FS_IMMUTABLE_FL, true) &&
                SetInodeFlag(DictPath(), FS_IMMUTABLE_FL, false))
        << "this case needs inode flags (chattr +i): root, and a file system that has them (ext4, "
           "xfs, btrfs) for "
        << m_dir << ": " << std::generic_category().message(errno);
    const struct {
        const char* what;
        std::string protectedPath;
        int flag;
        std::string cause;
        bool kept; // written, then its rename was refused
    } cases[] = {
        {"an immutable dictionary file", DictPath(), FS_IMMUTABLE_FL, DictPath() + " is read-only",
         false},
        // Names can be made there but not taken away: the new file keeps a name of its own.
        {"an append-only folder", m_dir, FS_APPEND_FL, "no permission to change " + DictPath(),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(DictPath(), old);
        m_boxes.clear();
        m_retries = 1;
        bool dictionaryWhole = false;
        m_onBox = [&](const MessageBoxRequest& request) {
            if (request.flags != (MB_RETRYCANCEL | MB_ICONEXCLAMATION))
                return;
            dictionaryWhole = ReadBytes(DictPath()) == old;
            SetInodeFlag(c.protectedPath, c.flag, false);
        };
        CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
        // Set after loading and before the save. It is cleared in the failure box so the Retry can
        // succeed, and again after the save in case no box came, so no flag is left for later
        // cases.
        ASSERT_TRUE(SetInodeFlag(c.protectedPath, c.flag, true));
        dictionary.Save();
        SetInodeFlag(c.protectedPath, c.flag, false);
        ASSERT_EQ(m_boxes.size(), 2u);
        const std::string& text = m_boxes[1].request.text;
        const std::string start = FailureText(DictPath(), c.cause);
        // The kept file is named TempPath() followed by seven characters, the first a dot. The
        // prefix check ends at that dot. The length check adds the 29 characters of the sentence
        // around the name, plus exactly seven more.
        if (c.kept) {
            const std::string keptStart = start.substr(0, start.find("  Retry")) +
                                          "  The new words are kept in " + TempPath() + ".";
            EXPECT_EQ(text.substr(0, keptStart.size()), keptStart);
            EXPECT_EQ(text.size(), start.size() +
                                       std::string("  The new words are kept in .").size() +
                                       TempPath().size() + 7)
                << text;
        } else {
            EXPECT_EQ(text, start);
        }
        EXPECT_TRUE(dictionaryWhole);
        EXPECT_EQ(ReadBytes(DictPath()), SavedForm(dictionary)) << "saved at the retry";
        EXPECT_FALSE(FileExists(TempPath()));
        EXPECT_TRUE(SaveFilesIn(m_dir).empty())
            << "the kept words were taken in at the retry, and their file removed";
    }
}
