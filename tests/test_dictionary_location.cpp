// Where the dictionary is read and saved: beside the game, or in the player's own data folder.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "dictionary/dictionary_location.h"
#include "tests/dictfile_fixture.h"

namespace {
using DictionaryLocationTest = DictionaryFileTest;

// The shipped list as the game's own file holds it. Tests compare files with it byte for byte to
// show that a save left the game's copy untouched.
const std::string KEYPAD_BUTTON_ABCDEF = "KEYPAD\r\nBUTTON\r\nABCDEF\r\n";

// lstat reports a link's own mode rather than its target's. The mask keeps the permission, setuid,
// setgid and sticky bits and drops the file type. A missing path gives 0, so it fails a comparison
// with 0700 instead of stopping the test.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}
} // namespace

// Covers the data-folder rules. XDG_DATA_HOME is used only when it is absolute, with trailing
// slashes folded ("/data//" gives "/data/zintok/"). When it is empty or relative, HOME plus
// ".local/share" is used instead. There is no place at all, shown as "", when neither is set or
// when the home is empty or relative.
TEST(PlayerDataFolder, FollowsTheBaseDirectoryRules) {
    const struct {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/ann", "/data/zintok/"},
        {"/data//", "/home/ann", "/data/zintok/"},
        {nullptr, "/home/ann", "/home/ann/.local/share/zintok/"},
        {"", "/home/ann/", "/home/ann/.local/share/zintok/"},
        {"data", "/home/ann", "/home/ann/.local/share/zintok/"}, // relative: not to be used
        {nullptr, nullptr, ""},
        {"data", "", ""},
        {nullptr, "home/ann", ""},
    };
    for (const auto& c : cases) {
        // Null arguments print as "(unset)", so a failing unset case is told apart from an empty
        // string.
        SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " | " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(PlayerDataFolder(c.xdgDataHome, c.home), c.expected);
    }
}

// Only the application folder, the data-folder argument and what lies at the player's path vary.
// The last argument to ChooseDictionaryLocation is always nullptr here.
TEST_F(DictionaryLocationTest, ChoosesBetweenTheGamesFolderAndThePlayers) {
    const std::string app = m_dir + "app/";
    const std::string data = m_dir + "data";
    const std::string players = data + "/zintok/qorvex.dat";
    ASSERT_EQ(mkdir(app.c_str(), 0755), 0);
    enum class Have { Nothing, File, Folder };
    const struct {
        const char* situation;
        bool appFolderIsPlayers;
        Have atPlayersFile;
        bool withHome;
        std::string read, save;
    } cases[] = {
        {"the game's folder is the player's", true, Have::File, true, app + "qorvex.dat",
         app + "qorvex.dat"},
        {"a shared game, before the first save", false, Have::Nothing, true, app + "qorvex.dat",
         players},
        {"a shared game, after a save", false, Have::File, true, players, players},
        // Read so that Load reports it: the shipped list would be saved over it.
        {"a shared game, something else at the player's file", false, Have::Folder, true, players,
         players},
        {"a shared game, no home", false, Have::Nothing, false, app + "qorvex.dat", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        std::error_code ignored;
        // The error_code overload keeps a data folder that is already gone from throwing. Each
        // case starts without one.
        std::filesystem::remove_all(data, ignored);
        // Have::Folder puts a directory where the player's file belongs, so the chooser meets
        // something that is not a readable file.
        if (c.atPlayersFile != Have::Nothing) {
            std::filesystem::create_directories(data + "/zintok");
            if (c.atPlayersFile == Have::File)
                WriteBytes(players, "KEYPAD\r\n");
            else
                ASSERT_EQ(mkdir(players.c_str(), 0700), 0);
        }
        const DictionaryLocation location =
            ChooseDictionaryLocation(app, "qorvex.dat", c.appFolderIsPlayers,
                                     c.withHome ? data.c_str() : nullptr, nullptr);
        EXPECT_EQ(location.readPath, c.read);
        EXPECT_EQ(location.savePath, c.save);
        // inPlayerFolder follows only appFolderIsPlayers, even in the no-home case where there is
        // no save path.
        EXPECT_EQ(location.inPlayerFolder, !c.appFolderIsPlayers);
        // The expected folder is the save path up to and including its last '/'. For the empty
        // save path, find_last_of gives npos, npos + 1 wraps to 0, and substr(0, 0) gives "".
        const std::string folder = c.save.substr(0, c.save.find_last_of('/') + 1);
        EXPECT_EQ(location.saveFolder, folder);
    }
}

// A folder counts as the player's when the unprivileged child could replace the dictionary there.
// A folder that can be written but not listed (0333) still qualifies. A read-only folder or a
// read-only dictionary does not.
TEST_F(DictionaryLocationTest, TheGamesFolderIsThePlayersWhenTheyMayRewriteTheDictionaryThere) {
    // The child runs as another user when the test runs as root: let it reach the folders.
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    const struct {
        const char* situation;
        mode_t folderMode;
        mode_t dictionaryMode; // 0: no dictionary there
        bool expected;
    } cases[] = {
        {"an open folder and dictionary", 0777, 0666, true},
        {"an open folder, no dictionary yet", 0777, 0, true},
        {"a folder that can be written but not listed", 0333, 0666, true},
        {"a read-only folder", 0555, 0666, false},
        {"a read-only dictionary in an open folder", 0777, 0444, false},
    };
    // Numbers the cases so each gets a fresh folder, case1/ to case5/, and one case's modes never
    // reach the next.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        const std::string folder = m_dir + "case" + std::to_string(++n) + "/";
        // The folder is made 0700 first, so the dictionary can be written into it. Its case mode
        // comes only at the end, because 0555 or 0333 would block that write.
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        if (c.dictionaryMode != 0) {
            WriteBytes(folder + "qorvex.dat", "KEYPAD\r\n");
            ASSERT_EQ(chmod((folder + "qorvex.dat").c_str(), c.dictionaryMode), 0);
        }
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        // The comparison runs in the child, and a passing check is expected to come back as 0.
        const int result = RunUnprivileged([&] {
            return CanRewriteDictionaryIn(folder, "qorvex.dat") == c.expected;
        });
        EXPECT_EQ(result, 0);
    }
}

// The README's promise holds for root too, whose rights would let it write any file: a dictionary
// made read-only beside the game is left alone, and the words go to the player's own file.
TEST_F(DictionaryLocationTest, AReadOnlyDictionaryIsReplacedByNoOneRootIncluded) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    ASSERT_EQ(chmod(DictPath().c_str(), 0444), 0);
    // The dictionary is read-only before loading. Save leaves it as it was and writes the player's
    // file under player-data. Only the first box, the question, is shown.
    CWordDictionary dictionary = LoadWithAddedWord("BACDEF");
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), KEYPAD_BUTTON_ABCDEF);
    EXPECT_EQ(ReadBytes(m_dir + "player-data/zintok/qorvex.dat"),
              "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n");
    EXPECT_EQ(m_boxes.size(), 1u) << "the question only";

    // Made read-only after the game loaded it: the save is refused, and says why.
    ASSERT_EQ(chmod(DictPath().c_str(), 0644), 0);
    CWordDictionary late = LoadWithAddedWord("CABDEF");
    // This time the file turns read-only only after Load, so the save aims at it and is refused.
    // Box 2 follows the question boxes of both saves.
    ASSERT_EQ(chmod(DictPath().c_str(), 0444), 0);
    late.Save();
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_EQ(m_boxes[2].request.text,
              "Cannot save dictionary file " + DictPath() + ": " + DictPath() +
                  " is read-only.  The file is unchanged.  Retry saves again; Cancel closes "
                  "without saving.");
    EXPECT_EQ(ReadBytes(DictPath()), KEYPAD_BUTTON_ABCDEF);
}

TEST_F(DictionaryLocationTest, TheFirstSaveMakesThePlayersFolderPrivate) {
    const std::string existing = m_dir + "home/";
    ASSERT_EQ(mkdir(existing.c_str(), 0755), 0);
    // A player-folder location whose home exists with mode 0755. Only the levels below it are
    // missing.
    DictionaryLocation location;
    location.inPlayerFolder = true;
    location.home = m_dir + "home";
    location.saveFolder = existing + ".local/share/zintok/";
    std::string failedAt;
    // MakeSaveFolder creates each missing level with mode 0700 and leaves the existing home's mode
    // alone. It returns 0 again once every level is there.
    ASSERT_EQ(MakeSaveFolder(location, failedAt), 0);
    EXPECT_EQ(ModeOf(existing), 0755u); // what was there stays as it was
    for (const char* made : {".local", ".local/share", ".local/share/zintok"})
        EXPECT_EQ(ModeOf(existing + made), 0700u) << made;
    EXPECT_EQ(MakeSaveFolder(location, failedAt), 0); // and it is found again

    // Where it cannot be made, the answer names the folder that is in the way.
    WriteBytes(existing + "file", "");
    const struct {
        const char* situation;
        std::string home, saveFolder;
        int error;
        std::string failedAt;
    } cases[] = {
        {"a file in the way", "", existing + "file/zintok/", ENOTDIR, existing + "file"},
        {"a home that does not exist", m_dir + "gone", m_dir + "gone/.local/share/zintok/", ENOENT,
         m_dir + "gone"},
        {"a home that is a file", existing + "file", existing + "file/.local/share/zintok/",
         ENOTDIR, existing + "file"},
        {"no place at all", "", "", ENOENT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // Each case gives the errno expected and, in failedAt, the path that is in the way. With
        // no home and no folder at all, the result is ENOENT and failedAt is empty.
        location.home = c.home;
        location.saveFolder = c.saveFolder;
        EXPECT_EQ(MakeSaveFolder(location, failedAt), c.error);
        EXPECT_EQ(failedAt, c.failedAt);
    }
    EXPECT_FALSE(FileExists(m_dir + "gone")) << "a missing home is never made, not even by root";

    // The game's own folder is never made, only used.
    location = DictionaryLocation{};
    location.saveFolder = m_dir + "absent/";
    EXPECT_EQ(MakeSaveFolder(location, failedAt), ENOENT);
    EXPECT_FALSE(FileExists(m_dir + "absent"));
}

TEST_F(DictionaryLocationTest, ASharedGameKeepsThePlayersWordsInTheirFolderAndLeavesItsOwnList) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    // The player's data home, one level of it still missing, where the player may create it.
    const std::string home = m_dir + "home/";
    // The chmod repeats the mode, since mkdir's mode is narrowed by the umask. The unprivileged
    // child must be able to create "share" inside.
    ASSERT_EQ(mkdir(home.c_str(), 0777), 0);
    ASSERT_EQ(chmod(home.c_str(), 0777), 0);
    setenv("XDG_DATA_HOME", (home + "share").c_str(), 1);
    const std::string players = home + "share/zintok/qorvex.dat";
    // Made read-only only after home/ is set up inside it. From then on the game's folder cannot
    // take a save, so the player's folder is used.
    ASSERT_EQ(chmod(m_dir.c_str(), 0555), 0); // the game's folder, as a package installs it

    EXPECT_EQ(RunUnprivileged([&] {
                  CWordDictionary dictionary;
                  dictionary.Load();
                  CString word = "BACDEF";
                  dictionary.AddWord(word);
                  dictionary.Save();
                  // Four words means the shipped three plus BACDEF. One box means the question and
                  // no error.
                  return dictionary.GetCount() == 4 && m_boxes.size() == 1;
              }),
              0);
    EXPECT_EQ(ReadBytes(players), "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n");
    EXPECT_EQ(ModeOf(home + "share"), 0700u);
    EXPECT_EQ(ModeOf(home + "share/zintok"), 0700u);
    // No temporary file is left beside the player's file, and none beside the game's.
    EXPECT_FALSE(FileExists(home + "share/zintok/qorvex.tmp"));
    EXPECT_EQ(ReadBytes(DictPath()), KEYPAD_BUTTON_ABCDEF);
    EXPECT_FALSE(FileExists(TempPath()));

    // The next game reads the player's list, and saves over it.
    EXPECT_EQ(RunUnprivileged([&] {
                  CWordDictionary dictionary;
                  dictionary.Load();
                  // The second run reads from the player's file: it finds the word the first run
                  // added there, and five words means the list grew from that file.
                  const bool found = dictionary.ContainsWord("BACDEF") == TRUE;
                  CString word = "CABDEF";
                  dictionary.AddWord(word);
                  dictionary.Save();
                  return found && dictionary.GetCount() == 5;
              }),
              0);
    EXPECT_EQ(ReadBytes(players), "ABCDEF\r\nBACDEF\r\nCABDEF\r\nKEYPAD\r\nBUTTON\r\n");
    EXPECT_EQ(ReadBytes(DictPath()), KEYPAD_BUTTON_ABCDEF);
}

// The fixture's game folder can be written, so it is the player's. The player-data file is neither
// read (three words, not four) nor written.
TEST_F(DictionaryLocationTest, AGameInTheirOwnFolderIgnoresThePlayersDataFolder) {
    WriteBytes(DictPath(), KEYPAD_BUTTON_ABCDEF);
    const std::string players = m_dir + "player-data/zintok/qorvex.dat";
    std::filesystem::create_directories(m_dir + "player-data/zintok");
    WriteBytes(players, "CABDEF\r\n");

    CWordDictionary dictionary;
    dictionary.Load();
    EXPECT_EQ(dictionary.GetCount(), 3);
    CString word = "BACDEF";
    dictionary.AddWord(word);
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n");
    EXPECT_EQ(ReadBytes(players), "CABDEF\r\n");
}
