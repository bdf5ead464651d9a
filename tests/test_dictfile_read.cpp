// Reading the dictionary file: the line rules, Load into the store, and the two fatal reports.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "dictionary/dictionary_file.h"
#include "dictionary/line_reader.h"
#include "platform/testing.h"
#include "tests/dictfile_fixture.h"

namespace {
using namespace std::string_literals; // "\0" inside a literal needs the s suffix

const std::string X1022(1022, 'X');
const std::string X1023(1023, 'X');

// The reader fed in short reads of 700 bytes.
struct MemorySource {
    std::string bytes;
    size_t at = 0;
};
ssize_t ReadMemory(void* context, char* buffer, size_t size) {
    auto* source = static_cast<MemorySource*>(context);
    const size_t n = std::min({size, source->bytes.size() - source->at, size_t{700}});
    std::memcpy(buffer, source->bytes.data() + source->at, n);
    source->at += n;
    return static_cast<ssize_t>(n);
}

// What the first `calls` calls of ReadLine give for the bytes, in blocks of `block` bytes.
std::vector<std::string> ReadLines(const std::string& bytes, size_t calls, size_t block) {
    MemorySource source{bytes};
    CLineReader reader(ReadMemory, &source, block);
    std::vector<std::string> lines;
    for (size_t i = 0; i < calls; ++i) {
        CString line;
        reader.ReadLine(line);
        lines.push_back(line);
    }
    EXPECT_EQ(reader.GetError(), 0);
    return lines;
}

std::string Show(const std::string& bytes) {
    std::string shown;
    for (unsigned char c : bytes.substr(0, 40)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, c < 32 || c > 126 ? "<%02X>" : "%c", c);
        shown += hex;
    }
    return bytes.size() > 40 ? shown + "... (" + std::to_string(bytes.size()) + " bytes)" : shown;
}
} // namespace

TEST(DictionaryReadLine, FollowsTheFileRules) {
    const struct {
        std::string bytes;
        std::vector<std::string> lines; // then nothing more
    } cases[] = {
        {"abcdef\r\nGHIJKL\r\n", {"abcdef", "GHIJKL"}},
        {"abcdef\nGHIJKL\n", {"abcdef", "GHIJKL"}},
        {"ABCDEF", {"ABCDEF"}},
        {"", {}},
        {"ABCDEF\r\n\r\nGHIJKL\n", {"ABCDEF", "", "GHIJKL"}},
        {"ABCDEF\n\r\nGHIJKL", {"ABCDEF", "", "GHIJKL"}},
        // A CR anywhere but right before the LF is a character of the line.
        {"AB\rCDEF\r\n", {"AB\rCDEF"}},
        {"ABCDEF\r\r\n", {"ABCDEF\r"}},
        {"ABCDEF\r", {"ABCDEF\r"}},
        // 0x1A ends the file for good, also right behind a CR.
        {"ABCDEF\x1AGHIJKL\r\n", {"ABCDEF"}},
        {"ABCDEF\r\n\x1A\r\nGHIJKL\r\n", {"ABCDEF"}},
        {"ABCDEF\r\x1AGHIJKL", {"ABCDEF\r"}},
        // NUL ends the text of its line.
        {"ABC\0DEF\r\nGHIJKL\r\n"s, {"ABC", "GHIJKL"}},
        {"\0ABCDEF\r\nGHIJKL"s, {"", "GHIJKL"}},
        // Pieces of 1023 characters, a CR LF counting as one.
        {std::string(1023, 'A') + "BCDEFG\r\n", {std::string(1023, 'A'), "BCDEFG"}},
        {X1023 + "\r\nGHIJKL", {X1023, "", "GHIJKL"}},
        {X1023 + "\nGHIJKL", {X1023, "", "GHIJKL"}},
        {X1022 + "\r\nGHIJKL", {X1022, "GHIJKL"}},
        {X1022 + "\rGHIJKL\n", {X1022 + "\r", "GHIJKL"}},
        // A NUL ends only the text of its own piece.
        {"AAAAA\0"s + std::string(1017, 'B') + "CDEFGH\r\n", {"AAAAA", "CDEFGH"}},
        // Lines around the ends of the smallest block and of short reads.
        {std::string(690, 'A') + "\r\n" + std::string(330, 'B') + "\r\n" + X1022 + "\r\nKEYPAD",
         {std::string(690, 'A'), std::string(330, 'B'), X1022, "KEYPAD"}},
        {std::string(1024, 'A') + "\r" + X1023 + "\r\r\n\x1A",
         {std::string(1023, 'A'), "A\r" + std::string(1021, 'X'), "XX\r"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected = c.lines;
        expected.insert(expected.end(), 2, "");
        // Also in the smallest block, so that lines cross block ends.
        for (const size_t block : {CLineReader::MIN_BLOCK_SIZE, CLineReader::DEFAULT_BLOCK_SIZE}) {
            EXPECT_EQ(ReadLines(c.bytes, expected.size(), block), expected)
                << Show(c.bytes) << " in blocks of " << block;
        }
    }
}

namespace {
// A stream that yields its bytes and then a read error.
struct FailingSource {
    std::string bytes;
    bool given = false;
};

ssize_t ReadThenFail(void* cookie, char* buffer, size_t size) {
    auto* source = static_cast<FailingSource*>(cookie);
    if (source->given) {
        errno = EIO;
        return -1;
    }
    source->given = true;
    const size_t n = std::min(size, source->bytes.size());
    std::memcpy(buffer, source->bytes.data(), n);
    return static_cast<ssize_t>(n);
}
} // namespace

TEST(DictionaryReadLine, ReadErrorEndsReadingForGoodWithoutACutWord) {
    FailingSource source{"ABCDEF\r\nKEYPAD"};
    CLineReader reader(ReadThenFail, &source);
    // KEYPAD may be the front of KEYPADS; it must not become a word.
    CString line;
    for (int i = 0; i < 3; ++i) {
        reader.ReadLine(line);
        EXPECT_NE(line, "KEYPAD");
    }
    EXPECT_EQ(reader.GetError(), EIO);
}

namespace {
// A stream with room for so many bytes; then writes fail as on a full disk (0, the stream's
// way to say so: a cookie's write must not return -1).
ssize_t WriteUntilFull(void* cookie, const char*, size_t size) {
    auto* room = static_cast<size_t*>(cookie);
    if (*room == 0) {
        errno = ENOSPC;
        return 0;
    }
    const size_t n = std::min(size, *room);
    *room -= n;
    return static_cast<ssize_t>(n);
}
} // namespace

TEST(DictionaryWriteLine, WritesTheWordAndCrLf) {
    char* data = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&data, &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(CWordDictionary::WriteLine(file, "KEYPAD"), 0);
    EXPECT_EQ(CWordDictionary::WriteLine(file, "ABCDEFGHIJ"), 0);
    std::fclose(file);
    EXPECT_EQ(std::string(data, size), "KEYPAD\r\nABCDEFGHIJ\r\n");
    std::free(data);

    // A disk that fills up at once, or in the middle of the line.
    for (size_t room : {size_t{0}, size_t{3}}) {
        cookie_io_functions_t io{nullptr, WriteUntilFull, nullptr, nullptr};
        FILE* full = fopencookie(&room, "wb", io);
        ASSERT_NE(full, nullptr);
        std::setvbuf(full, nullptr, _IONBF, 0);
        EXPECT_EQ(CWordDictionary::WriteLine(full, "KEYPAD"), -1) << room;
        std::fclose(full);
    }
}

using DictionaryLoad = DictionaryFileTest;

TEST_F(DictionaryLoad, ReadsWordsUpToTheFirstEmptyLine) {
    const struct {
        std::string bytes;
        std::vector<std::string> words; // in store order
    } cases[] = {
        {"abcdef\r\nGHIJKL\r\n", {"ABCDEF", "GHIJKL"}},
        {"abcdef\nGHIJKL\n", {"ABCDEF", "GHIJKL"}},
        {"ABCDEF", {"ABCDEF"}},
        {"ABCDEF\r\n\r\nGHIJKL\r\n", {"ABCDEF"}},
        {std::string(1023, 'A') + "BCDEFG\r\n", {"BCDEFG"}},
        {"ABCDEF\r\n" + X1023 + "\r\nGHIJKL\r\n", {"ABCDEF"}},
        {"ABCDEF\r\n" + X1022 + "\r\nGHIJKL\r\n", {"ABCDEF", "GHIJKL"}},
        {"ABCDEF\x1AGHIJKL\r\n", {"ABCDEF"}},
        {"ABC\0DEF\r\nGHIJKL\r\n"s, {"GHIJKL"}},
        {"ABCDEF\r\nAB\rCDEF\r\nGHIJKL", {"ABCDEF", "GHIJKL"}},
        {"AB\r\nQUARTZ\r\nkeypad\r\n", {"KEYPAD"}},
        {"KEYPAD\r\nBUTTON\r\nKEYPAD\r\n", {"KEYPAD", "KEYPAD", "BUTTON"}},
        // A UTF-8 byte-order mark is skipped at the start only, and only whole.
        {"\xEF\xBB\xBFkeypad\r\nBUTTON", {"KEYPAD", "BUTTON"}},
        {"\xEF\xBB"
         "ABCDEF\r\nKEYPAD\r\n",
         {"KEYPAD"}},
        {"KEYPAD\r\n\xEF\xBB\xBF"
         "ABCDEF\r\n",
         {"KEYPAD"}},
    };
    for (const auto& c : cases) {
        WriteBytes(DictPath(), c.bytes);
        CWordDictionary dictionary;
        dictionary.Load();
        EXPECT_EQ(StoreOrder(dictionary), c.words) << Show(c.bytes);
        EXPECT_EQ(dictionary.GetCount(), static_cast<int32_t>(c.words.size()));
        EXPECT_FALSE(dictionary.IsModified());
    }
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(WaitCursorShown());
}

TEST_F(DictionaryLoad, NoWordIsFatal) {
    const std::string files[] = {"", "\r\nABCDEF\r\n", "AB\r\nQUARTZ\r\n", "\0ABCDEF\r\n"s,
                                 "\x1A"
                                 "ABCDEF"};
    for (const std::string& bytes : files) {
        WriteBytes(DictPath(), bytes);
        m_boxes.clear();
        CWordDictionary dictionary;
        EXPECT_THROW(dictionary.Load(), CReturnToStartup) << Show(bytes);
        ASSERT_EQ(m_boxes.size(), 1u) << Show(bytes);
        const RecordedBox& box = m_boxes[0];
        EXPECT_EQ(box.request.text, "Dictionary file contains no words.");
        EXPECT_EQ(box.request.caption, "Zintok - Fatal Error");
        EXPECT_EQ(box.request.flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(box.request.owner, nullptr);
        // The wait cursor ended before the box.
        EXPECT_FALSE(box.waitCursor);
        EXPECT_FALSE(WaitCursorShown());
    }
}

namespace {
int g_failingRead = 0; // which read fails, counting from 1
int g_reads = 0;
int FailTheChosenRead(FileStep step, const char*) {
    return step == FileStep::Read && ++g_reads == g_failingRead ? EIO : 0;
}
} // namespace

// Nothing but a regular file that reads to its end is taken: a partial list would be written
// over the whole file at the next save, and a FIFO or a device would hold the game.
TEST_F(DictionaryLoad, UnreadableFileIsFatalWithItsFullPath) {
    std::string words;
    for (const std::string& word : GenerateWords(20000, 9))
        words += word + "\r\n";
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        int failingRead;
    } cases[] = {
        {"missing", [](const std::string&) {}, 0},
        {"a folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }, 0},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, 0},
        {"a device",
         [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }, 0},
        {"a socket",
         [](const std::string& path) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(path.size(), sizeof address.sun_path);
             std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(fd);
         },
         0},
        {"a failing first read", [&](const std::string& path) { WriteBytes(path, words); }, 1},
        {"a read failing part-way", [&](const std::string& path) { WriteBytes(path, words); }, 2},
    };
    SetFileFaultForTesting(FailTheChosenRead);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(DictPath());
        c.make(DictPath());
        g_failingRead = c.failingRead;
        g_reads = 0;
        m_boxes.clear();
        CWordDictionary dictionary;
        EXPECT_THROW(dictionary.Load(), CReturnToStartup);
        ASSERT_EQ(m_boxes.size(), 1u);
        const RecordedBox& box = m_boxes[0];
        EXPECT_EQ(box.request.text, "Cannot read dictionary file " + DictPath() + ".");
        EXPECT_EQ(box.request.caption, "Zintok - Fatal Error");
        EXPECT_EQ(box.request.flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(box.request.owner, nullptr);
        // The program ends there, so the wait cursor is never ended.
        EXPECT_TRUE(box.waitCursor);
        EXPECT_TRUE(WaitCursorShown());
        EndWaitCursor();
    }
}

TEST_F(DictionaryLoad, LinesBehindAnEmptyLineAreDroppedAtTheNextSaveAndKeptInTheBackup) {
    WriteBytes(DictPath(), "ABCDEF\r\n\r\nGHIJKL\r\n");
    CWordDictionary dictionary;
    dictionary.Load();
    CString word = "keypad";
    dictionary.AddWord(word);
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), "ABCDEF\r\nKEYPAD\r\n");
    EXPECT_EQ(ReadBytes(BackupPath()), "ABCDEF\r\n\r\nGHIJKL\r\n");
}
