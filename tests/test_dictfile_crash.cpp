// A save killed at any moment leaves the complete old or the complete new dictionary file.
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

constexpr int KILLS = 80;
constexpr auto TIME_BUDGET = std::chrono::seconds(20);
constexpr auto CHILD_LIFETIME = std::chrono::seconds(30); // in case the test itself dies
} // namespace

TEST_F(DictionarySaveCrash, KilledSaveLeavesOldOrNewFile) {
    const CWordDictionary older = MakeStore(GenerateWords(32767, 11));
    const CWordDictionary newer = MakeStore(GenerateWords(32767, 12));
    const std::string olderBytes = SavedForm(older);
    const std::string newerBytes = SavedForm(newer);
    WriteBytes(DictPath(), olderBytes);

    // How long one save takes here, so that the kills spread over whole saves.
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
        0, 3 * std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count());

    int kills = 0, sawOlder = 0, sawNewer = 0, sawPartialTemp = 0;
    const auto start = Clock::now();
    for (; kills < KILLS && Clock::now() - start < TIME_BUDGET; ++kills) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Saves the two stores in turn until killed.
            const auto born = Clock::now();
            for (int i = 0; Clock::now() - born < CHILD_LIFETIME; ++i) {
                CWordDictionary copy = i % 2 == 0 ? older : newer;
                copy.Save();
            }
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before it was killed";

        const std::string now = ReadBytes(DictPath());
        ASSERT_TRUE(now == olderBytes || now == newerBytes)
            << "after kill " << kills << " the file holds " << now.size() << " bytes";
        sawOlder += now == olderBytes;
        sawNewer += now == newerBytes;
        if (FileExists(TempPath())) {
            const std::string temp = ReadBytes(TempPath());
            sawPartialTemp += temp != olderBytes && temp != newerBytes;
        }
    }
    EXPECT_GE(kills, 50);
    std::printf("%d kills, save %.1f ms: old file %d, new file %d, cut temporary file %d\n", kills,
                std::chrono::duration<double, std::milli>(saveTime).count(), sawOlder, sawNewer,
                sawPartialTemp);
}
