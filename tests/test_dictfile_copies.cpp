// Copies of the game saving at the same moment, each a process of its own running the game's
// Save: first saves into an empty player folder and saves over an existing file, on a file system
// with locks and on one without (flock failing as NFS without its lock service fails it). No copy
// loses a word, no reader ever sees a partial file, and every box tells the truth.
// ZINTOK_COPIES_ROUNDS sets the rounds per case (10 by default; tools/save-trials runs more).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/dictfile_fixture.h"

extern char** environ;

namespace {
using DictionaryCopies = DictionaryFileTest;

int Rounds() {
    const char* value = std::getenv("ZINTOK_COPIES_ROUNDS");
    const int n = value != nullptr ? std::atoi(value) : 0;
    return n > 0 ? n : 10;
}

// Ten letters, one word per round and copy.
std::string CopyWord(int round, int copy) {
    static const char letters[] = "ABCDEFGHIJKLMNOPRSTUVWXY";
    std::string word = "WYW";
    for (int i = 0, n = round; i < 5; ++i, n /= 24)
        word += letters[n % 24];
    word += letters[copy % 24];
    word += "X";
    return word;
}

bool Holds(const std::string& path, const std::string& word) {
    const std::string bytes = ReadBytes(path);
    return bytes.find(word + "\r\n") != std::string::npos;
}

struct Copy {
    pid_t pid = -1;
    int out = -1; // what the copy prints
    std::string output;
    int status = 0;
};

// The copy's output so far, read without waiting.
void Drain(Copy& copy) {
    char buffer[4096];
    ssize_t n;
    while (copy.out >= 0 && (n = read(copy.out, buffer, sizeof buffer)) > 0)
        copy.output.append(buffer, static_cast<size_t>(n));
}

Copy Start(const std::vector<std::string>& args, const std::vector<std::string>& env, int go) {
    int out[2];
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, go, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    Copy copy;
    EXPECT_EQ(posix_spawn(&copy.pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()),
              0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    copy.out = out[0];
    fcntl(copy.out, F_SETFL, O_NONBLOCK);
    return copy;
}

// The environment of a copy: the player's data home, and the disk's behaviour.
std::vector<std::string> CopyEnvironment(const std::string& dataHome, bool locks) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("LD_PRELOAD=", 0) == 0 ||
            entry.rfind("ZINTOK_FAULT_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("XDG_DATA_HOME=" + dataHome);
    env.push_back(std::string("LD_PRELOAD=") + ZINTOK_FS_FAULTS);
    // A disk a little slow to sync, so that the copies' saves overlap.
    env.push_back("ZINTOK_FAULT_SLOW_FSYNC_MS=20");
    if (!locks)
        env.push_back("ZINTOK_FAULT_FLOCK=" + std::to_string(ENOLCK));
    return env;
}

struct Tally {
    int rounds = 0, roundsWithLoss = 0, wordsLost = 0, baseWordsLost = 0, partialReads = 0,
        reads = 0, untrueBoxes = 0, failureBoxes = 0, kept = 0;
};

// The boxes a copy printed: caption and text.
std::vector<std::pair<std::string, std::string>> BoxesOf(const std::string& output) {
    std::vector<std::pair<std::string, std::string>> boxes;
    size_t at = 0;
    while ((at = output.find("BOX\t", at)) != std::string::npos) {
        const size_t tab = output.find('\t', at + 4);
        const size_t end = output.find('\n', tab);
        boxes.emplace_back(output.substr(at + 4, tab - at - 4),
                           output.substr(tab + 1, end - tab - 1));
        at = end;
    }
    return boxes;
}

// Where a box says the new words are kept, or "".
std::string KeptIn(const std::string& text) {
    const std::string mark = "The new words are kept in ";
    const size_t at = text.find(mark);
    if (at == std::string::npos)
        return std::string();
    const size_t end = text.find(".  ", at + mark.size());
    return text.substr(at + mark.size(), end - at - mark.size());
}
} // namespace

TEST_F(DictionaryCopies, CopiesSavingAtOnceKeepEveryWordWithOrWithoutLocks) {
    const std::vector<std::string> base = GenerateWords(8000, 21); // about 70 KB, as shipped
    std::string baseBytes;
    for (const std::string& word : base)
        baseBytes += word + "\r\n";
    const std::string game = m_dir + "game/";
    ASSERT_EQ(mkdir(game.c_str(), 0755), 0);
    WriteBytes(game + "qorvex.dat", baseBytes);
    // A shared installation: the game's folder is not the player's, so saves go to their folder.
    ASSERT_TRUE(ForbidWriting(game)) << "cannot make " << game << " unwritable here";
    struct Allow {
        std::string folder;
        ~Allow() { AllowWriting(folder); }
    } allow{game};

    const struct {
        const char* name;
        int copies;
        bool firstSave; // the player's folder is empty; else their file exists
        bool locks;
        int retries; // Retry answers to failure boxes before Cancel
    } cases[] = {
        {"2 copies, first save, locks", 2, true, true, 0},
        {"3 copies, first save, locks", 3, true, true, 0},
        {"2 copies, first save, no locks", 2, true, false, 0},
        {"3 copies, first save, no locks", 3, true, false, 0},
        {"2 copies, existing file, no locks", 2, false, false, 0},
        {"3 copies, existing file, locks", 3, false, true, 0},
        {"2 copies, first save, locks, one Retry", 2, true, true, 1},
    };
    const int rounds = Rounds();
    int caseNumber = 0;
    for (const auto& c : cases) {
        ++caseNumber;
        SCOPED_TRACE(c.name);
        Tally tally;
        for (int round = 0; round < rounds; ++round) {
            const std::string dataHome =
                m_dir + "data-" + std::to_string(caseNumber) + "-" + std::to_string(round) + "/";
            const std::string players = dataHome + "zintok/qorvex.dat";
            if (!c.firstSave) {
                ASSERT_EQ(mkdir(dataHome.c_str(), 0700), 0);
                ASSERT_EQ(mkdir((dataHome + "zintok").c_str(), 0700), 0);
                WriteBytes(players, baseBytes);
            }
            int go[2];
            ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
            std::vector<Copy> copies;
            std::vector<std::string> added;
            for (int k = 0; k < c.copies; ++k) {
                added.push_back(CopyWord(round, k));
                std::vector<std::string> args = {ZINTOK_DICTFILE_SAVER, game};
                if (c.retries > 0) {
                    args.push_back("--retry");
                    args.push_back(std::to_string(c.retries));
                }
                args.push_back(added.back());
                copies.push_back(Start(args, CopyEnvironment(dataHome, c.locks), go[0]));
            }
            close(go[0]);
            // All loaded, then all saving at once.
            for (Copy& copy : copies) {
                while (copy.output.find("READY\n") == std::string::npos &&
                       copy.output.find("FATAL") == std::string::npos) {
                    pollfd p{copy.out, POLLIN, 0};
                    if (poll(&p, 1, 10000) <= 0)
                        break;
                    Drain(copy);
                    if (p.revents & POLLHUP)
                        break;
                }
                ASSERT_NE(copy.output.find("READY\n"), std::string::npos) << copy.output;
            }
            close(go[1]);

            // Meanwhile every look at the player's file finds it whole.
            int running = c.copies;
            std::vector<std::string> words;
            while (running > 0) {
                struct stat info {};
                if (stat(players.c_str(), &info) == 0) {
                    ++tally.reads;
                    if (!WholeFile(ReadBytes(players), words))
                        ++tally.partialReads;
                }
                for (Copy& copy : copies) {
                    Drain(copy);
                    if (copy.pid > 0 && waitpid(copy.pid, &copy.status, WNOHANG) == copy.pid) {
                        copy.pid = 0;
                        --running;
                    }
                }
                usleep(200);
            }
            for (Copy& copy : copies) {
                Drain(copy);
                close(copy.out);
                EXPECT_TRUE(WIFEXITED(copy.status) && WEXITSTATUS(copy.status) == 0) << copy.output;
            }

            const bool whole = WholeFile(ReadBytes(players), words);
            if (!whole)
                ++tally.partialReads;
            const std::multiset<std::string> have(words.begin(), words.end());
            int lost = 0;
            for (const std::string& word : base) {
                if (have.count(word) == 0)
                    ++tally.baseWordsLost;
            }
            for (size_t k = 0; k < copies.size(); ++k) {
                bool keptTold = false;
                for (const auto& [caption, text] : BoxesOf(copies[k].output)) {
                    if (caption != "Zintok - Error")
                        continue;
                    ++tally.failureBoxes;
                    const std::string kept = KeptIn(text);
                    if (kept.empty())
                        continue;
                    if (Holds(kept, added[k]))
                        keptTold = true;
                    else
                        ++tally.untrueBoxes; // it names a file that lacks the words
                }
                if (have.count(added[k]) == 0) {
                    if (keptTold)
                        ++tally.kept;
                    else
                        ++lost;
                }
                EXPECT_LE(have.count(added[k]), 1u) << added[k] << " written twice";
            }
            tally.wordsLost += lost;
            tally.roundsWithLoss += lost > 0 ? 1 : 0;
            ++tally.rounds;
        }
        std::printf("%s: %d rounds, %d words lost in %d rounds, %d shipped words lost, %d partial "
                    "of %d reads, %d failure boxes, %d untrue, %d words kept aside as told\n",
                    c.name, tally.rounds, tally.wordsLost, tally.roundsWithLoss,
                    tally.baseWordsLost, tally.partialReads, tally.reads, tally.failureBoxes,
                    tally.untrueBoxes, tally.kept);
        EXPECT_EQ(tally.wordsLost, 0);
        EXPECT_EQ(tally.baseWordsLost, 0);
        EXPECT_EQ(tally.partialReads, 0);
        EXPECT_EQ(tally.untrueBoxes, 0);
        EXPECT_EQ(tally.failureBoxes, 0) << "copies wait for each other; nothing fails";
    }
}

// A copy killed in the middle of its save (SIGKILL at a shutdown, say) leaves no lock behind: the
// folder's own lock goes with the process, and a lock file that names a copy no longer running is
// taken over at once. A copy that is only stopped keeps its lock until the wait runs out.
TEST_F(DictionaryCopies, ALockLeftByAKilledCopyIsTakenOverAtOnce) {
    WriteBytes(DictPath(), "KEYPAD\r\nBUTTON\r\n");
    for (const bool locks : {true, false}) {
        SCOPED_TRACE(locks ? "locks" : "no locks");
        std::vector<std::string> env = CopyEnvironment(m_dir + "data", locks);
        std::vector<std::string> stopping = env;
        stopping.push_back("ZINTOK_FAULT_STOP_IN_FSYNC=1");
        int go[2];
        ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
        close(go[1]); // no waiting for a go
        Copy killed = Start({ZINTOK_DICTFILE_SAVER, m_dir, "CABDEF"}, stopping, go[0]);
        int status = 0;
        ASSERT_EQ(waitpid(killed.pid, &status, WUNTRACED), killed.pid);
        ASSERT_TRUE(WIFSTOPPED(status)) << "stopped in the middle of its save";
        EXPECT_EQ(FileExists(m_dir + "qorvex.lock"), !locks);
        kill(killed.pid, SIGKILL);
        waitpid(killed.pid, &status, 0);
        close(killed.out);

        Copy next = Start({ZINTOK_DICTFILE_SAVER, m_dir, locks ? "BACDEF" : "DEFABC"}, env, go[0]);
        close(go[0]);
        while (waitpid(next.pid, &status, 0) != next.pid) {
        }
        Drain(next);
        close(next.out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(BoxesOf(next.output).size(), 1u) << "the question only:\n" << next.output;
        EXPECT_NE(ReadBytes(DictPath()).find(locks ? "BACDEF\r\n" : "DEFABC\r\n"),
                  std::string::npos);
        EXPECT_FALSE(FileExists(m_dir + "qorvex.lock"));
    }
}
