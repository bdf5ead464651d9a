// A save killed at any moment leaves the complete old or the complete new dictionary file, and
// no part of a file under any name.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/dictfile_fixture.h"

namespace {
using Clock = std::chrono::steady_clock;
using DictionarySaveCrash = DictionaryFileTest;

// Each kind of moment a kill must have hit before the test is satisfied, and the most saves it may
// kill to get there: the test counts outcomes, not kills per second, so a slow disk only takes longer.
constexpr int WANTED_EACH = 15;
constexpr int MAX_KILLS = 3000;
} // namespace

// One save of the new list over the old one per child, killed after a random delay that spans the
// whole save. What is on disk then tells when the kill came: before the new file had its name
// (old file; it is written without one), between its name and the rename (old file, and the new
// one complete beside it, which the next save takes in), or after the rename (new file).
TEST_F(DictionarySaveCrash, KilledSaveLeavesOldOrNewFile) {
    const CWordDictionary older = MakeStore(GenerateWords(32767, 11));
    const CWordDictionary newer = MakeStore(GenerateWords(32767, 12));
    const std::string olderBytes = SavedForm(older);
    const std::string newerBytes = SavedForm(newer);

    // How long one save takes here, so that the kills spread over whole saves.
    WriteBytes(DictPath(), olderBytes);
    const auto before = Clock::now();
    CWordDictionary probe = newer;
    probe.Save();
    const auto saveTime = Clock::now() - before;
    ASSERT_EQ(ReadBytes(DictPath()), newerBytes);

    std::random_device device;
    const unsigned seed = device();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> delay(
        0, 3 * std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() / 2);

    int kills = 0, beforeName = 0, namedNotRenamed = 0, afterRename = 0;
    auto enough = [&] {
        return beforeName >= WANTED_EACH && afterRename >= WANTED_EACH;
    };
    for (; kills < MAX_KILLS && !enough(); ++kills) {
        WriteBytes(DictPath(), olderBytes);
        for (const std::string& left : SaveFilesIn(m_dir))
            (void)std::remove(left.c_str());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CWordDictionary copy = newer;
            copy.Save();
            pause(); // a kill after the save still lands
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save process ended on its own";

        const std::string now = ReadBytes(DictPath());
        ASSERT_TRUE(now == olderBytes || now == newerBytes)
            << "after kill " << kills << " the file holds " << now.size() << " bytes";
        const std::vector<std::string> left = SaveFilesIn(m_dir);
        for (const std::string& file : left)
            ASSERT_EQ(ReadBytes(file), newerBytes) << "a part of a file is left as " << file;
        if (now == newerBytes)
            ++afterRename;
        else if (left.empty())
            ++beforeName;
        else
            ++namedNotRenamed;
    }
    std::printf("%d kills, save %.1f ms: before the new file had its name %d, named but not "
                "renamed %d, after the rename %d\n",
                kills, std::chrono::duration<double, std::milli>(saveTime).count(), beforeName,
                namedNotRenamed, afterRename);
    EXPECT_TRUE(enough()) << "the kills did not reach both sides of the rename often enough";
}
