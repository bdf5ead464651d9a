// What a failed save tells the player is true: a real path, the cause in plain words, "unchanged"
// only of a file that is there, a save that may not last through a power cut; words kept aside
// are taken in by the next save, never deleted; a copy stopped in the middle of a save is waited
// for only a while.
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "dictionary/dictionary_file.h"
#include "platform/testing.h"
#include "tests/dictfile_fixture.h"

namespace {
using DictionaryTold = DictionaryFileTest;

const char* const kRetryOrCancel = "  Retry saves again; Cancel closes without saving.";

// One step fails once, with this errno, on a path that ends so.
FileStep g_step = FileStep::Read;
int g_error = 0;
std::string g_end;
int FailOnce(FileStep step, const char* path) {
    const std::string p = path;
    if (g_error == 0 || step != g_step || p.size() < g_end.size() ||
        p.compare(p.size() - g_end.size(), g_end.size(), g_end) != 0)
        return 0;
    const int error = g_error;
    g_error = 0;
    return error;
}
void FailOnceAt(FileStep step, const std::string& end, int error) {
    g_step = step;
    g_end = end;
    g_error = error;
    SetFileFaultForTesting(FailOnce);
}
} // namespace

TEST_F(DictionaryTold, EveryFailureNamesARealPathAndItsCauseInPlainWords) {
    // A shared installation's folder, so that saves go to the player's data folder.
    const std::string game = m_dir + "game/";
    ASSERT_EQ(mkdir(game.c_str(), 0755), 0);
    WriteBytes(game + "qorvex.dat", "KEYPAD\r\nBUTTON\r\n");
    AfxSetModuleFileNameForTesting(game + "zintok");
    ASSERT_TRUE(ForbidWriting(game));
    struct Allow {
        std::string folder;
        ~Allow() { AllowWriting(folder); }
    } allow{game};

    const std::string data = m_dir + "data";
    const struct {
        const char* situation;
        std::function<void()> setUp;
        std::string expected;
    } cases[] = {
        {"a file where the data folder should be",
         [&] {
             setenv("XDG_DATA_HOME", data.c_str(), 1);
             WriteBytes(data, "");
         },
         "Cannot save dictionary file " + data + "/zintok/qorvex.dat: " + data +
             " is not a folder.  The file was not created." + kRetryOrCancel},
        {"a home folder that does not exist",
         [&] {
             unsetenv("XDG_DATA_HOME");
             setenv("HOME", (m_dir + "gone").c_str(), 1);
         },
         "Cannot save dictionary file " + m_dir + "gone/.local/share/zintok/qorvex.dat: " + m_dir +
             "gone does not exist.  The file was not created." + kRetryOrCancel},
    };
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        m_boxes.clear();
        c.setUp();
        CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
        dictionary.Save();
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_EQ(m_boxes[1].request.text, c.expected);
        std::filesystem::remove_all(data);
    }
    EXPECT_FALSE(FileExists(m_dir + "gone")) << "a missing home is never made, not even by root";
    setenv("HOME", savedHome.c_str(), 1);

    // A data folder the player may not change, as the player sees it (root would pass).
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((data + "/zintok").c_str(), 0555), 0);
    const std::string expected = "Cannot save dictionary file " + data +
                                 "/zintok/qorvex.dat: no permission to change " + data +
                                 "/zintok.  The file was not created." + kRetryOrCancel;
    std::string seen;
    EXPECT_EQ(RunUnprivileged([&] {
                  m_boxes.clear();
                  CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
                  dictionary.Save();
                  return m_boxes.size() == 2 && m_boxes[1].request.text == expected;
              }),
              0)
        << expected;
}

TEST_F(DictionaryTold, NoHomeFolderAtAllIsToldPlainly) {
    // Not skipped where it cannot run: a green run then means this case ran.
    ASSERT_EQ(geteuid(), 0u) << "this case needs root: only root can become a user the system "
                                "does not know; run the tests as root";
    const std::string game = m_dir + "game/";
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(game.c_str(), 0755), 0);
    WriteBytes(game + "qorvex.dat", "KEYPAD\r\nBUTTON\r\n");
    AfxSetModuleFileNameForTesting(game + "zintok");
    const pid_t pid = fork();
    if (pid == 0) {
        // A user id without an entry in the system's user list, HOME and XDG_DATA_HOME unset.
        if (setgroups(0, nullptr) != 0 || setgid(54321) != 0 || setuid(54321) != 0)
            _exit(2);
        unsetenv("HOME");
        unsetenv("XDG_DATA_HOME");
        CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
        dictionary.Save();
        const bool told = m_boxes.size() == 2 &&
                          m_boxes[1].request.text ==
                              std::string("Cannot save the new words: no home folder is set "
                                          "(HOME), so there is no place for your dictionary "
                                          "file.") +
                                  kRetryOrCancel;
        if (!told && m_boxes.size() == 2)
            std::fprintf(stderr, "told: %s\n", m_boxes[1].request.text.c_str());
        _exit(told ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(game + "qorvex.dat"), "KEYPAD\r\nBUTTON\r\n");
}

TEST_F(DictionaryTold, ARenameRefusedByTheFileSystemIsToldInPlainWords) {
    WriteBytes(DictPath(), "KEYPAD\r\nBUTTON\r\n");
    const struct {
        int error;
        std::string cause;
    } cases[] = {
        {EXDEV, DictPath() + " is mounted on its own and cannot be replaced"},
        {EBUSY, DictPath() + " is mounted on its own and cannot be replaced"},
        {ENAMETOOLONG, "the path is too long"},
        {EOVERFLOW, "the system reported error number " + std::to_string(EOVERFLOW)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        m_boxes.clear();
        FailOnceAt(FileStep::Rename, "qorvex.dat", c.error);
        CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
        dictionary.Save();
        ASSERT_EQ(m_boxes.size(), 2u);
        EXPECT_EQ(m_boxes[1].request.text,
                  "Cannot save dictionary file " + DictPath() + ": " + c.cause +
                      ".  The file is unchanged.  The new words are kept in " + TempPath() + "." +
                      kRetryOrCancel);
    }
}

// The rename is done, but the folder's sync fails: after a power cut the old file could be back.
TEST_F(DictionaryTold, ASaveThatMayNotLastThroughAPowerCutIsTold) {
    WriteBytes(DictPath(), "KEYPAD\r\nBUTTON\r\n");
    FailOnceAt(FileStep::SyncFolder, "/", EIO);
    m_retries = 1;
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    dictionary.Save();
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].request.text,
              "Dictionary file " + DictPath() +
                  " was saved, but the disk could not confirm it: the disk reported an error.  A "
                  "power cut could still undo the save.  Retry saves again; Cancel closes as it "
                  "is.");
    EXPECT_EQ(m_boxes[1].request.flags, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(ReadBytes(DictPath()), SavedForm(dictionary));
}

// A refused rename keeps the new words in qorvex.tmp, as the box says; the next run's save takes
// them in and only then removes the file. A file a killed save left gives its whole lines only.
TEST_F(DictionaryTold, WordsKeptAsideAreTakenInByTheNextSaveAndNeverDeleted) {
    WriteBytes(DictPath(), "KEYPAD\r\nBUTTON\r\n");
    FailOnceAt(FileStep::Rename, "qorvex.dat", EPERM);
    {
        CWordDictionary first = LoadWithAddedWord("BACDEF");
        first.Save(); // Cancel, as the session's end answers
    }
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_NE(m_boxes[1].request.text.find("The new words are kept in " + TempPath() + "."),
              std::string::npos);
    ASSERT_NE(ReadBytes(TempPath()).find("BACDEF\r\n"), std::string::npos);

    WriteBytes(TempPath() + ".x1y2z3", "DEFABC\r\nGHIJKL"); // cut from GHIJKLMN by a kill
    CWordDictionary next = LoadWithAddedWord("CABDEF");
    next.Save();
    EXPECT_EQ(m_boxes.size(), 3u) << "the question only";
    const std::string saved = ReadBytes(DictPath());
    for (const char* word : {"BACDEF", "CABDEF", "DEFABC", "KEYPAD", "BUTTON"})
        EXPECT_NE(saved.find(std::string(word) + "\r\n"), std::string::npos) << word;
    EXPECT_EQ(saved.find("GHIJKL"), std::string::npos) << "a cut line is no word";
    EXPECT_TRUE(next.ContainsWord("BACDEF")) << "the store holds what the file holds";
    EXPECT_TRUE(SaveFilesIn(m_dir).empty());
}

namespace {
// The state letter of a process as the kernel shows it ('T' stopped, 'R' running, ...).
char ProcessState(pid_t pid) {
    const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')'); // behind the command name, which may hold anything
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}
} // namespace

// Another copy stopped in the middle of its save (a debugger, a hung disk) holds the lock: the
// save waits a while, then tells the player and keeps the words aside; Retry, once the other copy
// has finished, saves both copies' words.
TEST_F(DictionaryTold, ACopyStoppedWhileItSavesIsWaitedForAWhileThenTold) {
    WriteBytes(DictPath(), "KEYPAD\r\nBUTTON\r\n");
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        SetFileFaultForTesting([](FileStep step, const char*) {
            if (step == FileStep::Sync)
                raise(SIGSTOP); // in the middle of the save, holding the lock
            return 0;
        });
        CWordDictionary copy = LoadWithAddedWord("CABDEF");
        copy.Save();
        _exit(ReadBytes(DictPath()).find("CABDEF") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, WUNTRACED), other);
    ASSERT_TRUE(WIFSTOPPED(status));

    // Should the wait never end, the other copy is let go at last, so the test ends either way.
    std::atomic<bool> done{false};
    std::thread rescue([&] {
        for (int i = 0; i < 200 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(other, SIGCONT);
    });
    SetSaveLockWaitForTesting(1500);
    m_retries = 1;
    std::vector<std::string> keptWhileTold;
    bool otherStillStopped = false;
    m_onBox = [&](const MessageBoxRequest& request) {
        if (request.flags != (MB_RETRYCANCEL | MB_ICONEXCLAMATION))
            return;
        keptWhileTold = SaveFilesIn(m_dir);
        otherStillStopped = ProcessState(other) == 'T';
        kill(other, SIGCONT); // the player lets the other copy go on, then retries
    };
    CWordDictionary mine = LoadWithAddedWord("BACDEF");
    mine.Save();
    done = true;
    rescue.join();
    SetSaveLockWaitForTesting(0);
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_EQ(m_boxes.size(), 2u) << "the question, then the wait told";
    ASSERT_EQ(keptWhileTold.size(), 1u);
    EXPECT_EQ(m_boxes[1].request.text,
              "Cannot save dictionary file " + DictPath() +
                  ": another copy of Zintok has been saving it for 2 seconds and has not "
                  "finished.  The file is unchanged.  The new words are kept in " +
                  keptWhileTold[0] + "." + kRetryOrCancel);
    // The wait ended by itself: the other copy had not been let go when the player was told.
    EXPECT_TRUE(otherStillStopped) << "the wait is bounded";
    const std::string saved = ReadBytes(DictPath());
    EXPECT_NE(saved.find("CABDEF\r\n"), std::string::npos);
    EXPECT_NE(saved.find("BACDEF\r\n"), std::string::npos);
    EXPECT_TRUE(SaveFilesIn(m_dir).empty()) << "the words kept aside were taken in";
}
