// Two copies of the game saving: one at a time, and neither loses the words the other saved.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "tests/dictfile_fixture.h"

namespace {
using DictionaryMerge = DictionaryFileTest;

void Add(CWordDictionary& dictionary, const std::string& text) {
    CString word = text;
    dictionary.AddWord(word);
}

// What a fresh Load of the file gives, then the words added as the game adds them.
CWordDictionary FileThenAdded(const std::string& bytes, const std::vector<std::string>& added) {
    CWordDictionary expected = MakeStore({});
    std::string line;
    for (const char c : bytes) {
        if (c == '\n') {
            Add(expected, line.substr(0, line.size() - 1));
            line.clear();
        } else {
            line += c;
        }
    }
    for (const std::string& word : added)
        Add(expected, word);
    return expected;
}

// Ten letters that no generated list holds: which copy, then the save's number.
std::string UniqueWord(int copy, int n) {
    static const char letters[] = "ABCDEFGHIJKLMNOPRSTUVWXY";
    std::string word(4, copy == 0 ? 'X' : 'Y');
    for (int i = 0; i < 6; ++i, n /= 24)
        word += letters[n % 24];
    return word;
}
} // namespace

TEST_F(DictionaryMerge, ASaveKeepsTheWordsAnotherCopySavedMeanwhile) {
    WriteBytes(DictPath(), "KEYPAD\r\nBUTTON\r\n");
    CWordDictionary first, second;
    first.Load();
    second.Load();

    Add(second, "ABCDEF");
    Add(second, "FEDCBA");
    second.Save();
    const std::string secondSaved = ReadBytes(DictPath());

    // FEDCBA was added here too: it is written once.
    Add(first, "BACDEF");
    Add(first, "FEDCBA");
    first.Save();
    const CWordDictionary expected = FileThenAdded(secondSaved, {"BACDEF"});
    EXPECT_EQ(ReadBytes(DictPath()), SavedForm(expected));
    EXPECT_EQ(StoreOrder(first), StoreOrder(expected)) << "the store now holds what the file holds";
    EXPECT_FALSE(FileExists(TempPath()));

    // A word removed by hand meanwhile stays removed; a later save adds only what is new since.
    WriteBytes(DictPath(), "KEYPAD\r\nABCDEF\r\nBACDEF\r\n");
    Add(first, "DEFABC");
    first.Save();
    EXPECT_EQ(ReadBytes(DictPath()),
              SavedForm(FileThenAdded("KEYPAD\r\nABCDEF\r\nBACDEF\r\n", {"DEFABC"})));
    EXPECT_EQ(m_boxes.size(), 3u) << "three questions, no failure";
}

TEST_F(DictionaryMerge, TwoProcessesSavingAtOnceLoseNoWordAndNeverLeaveAPartialFile) {
    constexpr int SAVES = 100; // by each process
    const std::vector<std::string> base = GenerateWords(2000, 5);
    std::string bytes;
    for (const std::string& word : base)
        bytes += word + "\r\n";
    WriteBytes(DictPath(), bytes);

    pid_t copies[2];
    for (int copy = 0; copy < 2; ++copy) {
        copies[copy] = fork();
        ASSERT_GE(copies[copy], 0);
        if (copies[copy] == 0) {
            // A copy of the game: load, accept one word, save with Yes; again and again.
            for (int n = 0; n < SAVES; ++n) {
                CWordDictionary dictionary;
                dictionary.Load();
                Add(dictionary, UniqueWord(copy, n));
                dictionary.Save();
            }
            // Every box was a save question: no save failed.
            _exit(m_boxes.size() == SAVES ? 0 : 1);
        }
    }

    // Meanwhile the file is always complete and never shrinks.
    size_t lastCount = base.size();
    int running = 2, reads = 0;
    std::vector<std::string> words;
    while (running > 0) {
        const std::string now = ReadBytes(DictPath());
        ASSERT_TRUE(WholeFile(now, words)) << "a partial file of " << now.size() << " bytes";
        ASSERT_GE(words.size(), lastCount);
        lastCount = words.size();
        ++reads;
        for (pid_t& pid : copies) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                pid = 0;
                --running;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ASSERT_TRUE(WholeFile(ReadBytes(DictPath()), words));
    std::map<std::string, int> counts;
    for (const std::string& word : words)
        ++counts[word];
    std::map<std::string, int> expected;
    for (const std::string& word : base)
        ++expected[word];
    for (int copy = 0; copy < 2; ++copy) {
        for (int n = 0; n < SAVES; ++n)
            ++expected[UniqueWord(copy, n)];
    }
    EXPECT_EQ(counts, expected) << "every word once, none lost";
    EXPECT_FALSE(FileExists(TempPath()));
    std::printf("%d reads of the file while %d saves ran\n", reads, 2 * SAVES);
}
