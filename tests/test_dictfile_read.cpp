// Reading the dictionary file: the line rules, Load into the store, and the two fatal reports.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/afxcursor.h"
#include "platform/shell_services.h"
#include "tests/dictfile_fixture.h"

namespace {
using namespace std::string_literals; // "\0" inside a literal needs the s suffix

const std::string X1022(1022, 'X');
const std::string X1023(1023, 'X');

// What the first `calls` calls of ReadLine give for the bytes.
std::vector<std::string> ReadLines(const std::string& bytes, size_t calls) {
    std::string copy = bytes;
    FILE* file = fmemopen(copy.data(), copy.size(), "rb");
    EXPECT_NE(file, nullptr);
    std::vector<std::string> lines;
    for (size_t i = 0; file != nullptr && i < calls; ++i) {
        CString line;
        CWordDictionary::ReadLine(file, line);
        lines.push_back(line);
    }
    if (file != nullptr)
        std::fclose(file);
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
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected = c.lines;
        expected.insert(expected.end(), 2, "");
        EXPECT_EQ(ReadLines(c.bytes, expected.size()), expected) << Show(c.bytes);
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

TEST(DictionaryReadLine, ReadErrorEndsReadingWithoutACutWord) {
    FailingSource source{"ABCDEF\r\nKEYPAD"};
    cookie_io_functions_t io{ReadThenFail, nullptr, nullptr, nullptr};
    FILE* file = fopencookie(&source, "rb", io);
    ASSERT_NE(file, nullptr);
    // KEYPAD may be the front of KEYPADS; it must not become a word.
    for (const char* expected : {"ABCDEF", "", ""}) {
        CString line;
        CWordDictionary::ReadLine(file, line);
        EXPECT_EQ(line, expected);
    }
    std::fclose(file);
}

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

    FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(CWordDictionary::WriteLine(full, "KEYPAD"), -1);
    std::fclose(full);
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
    EXPECT_EQ(AfxGetWaitCursorCount(), 0);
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
        EXPECT_EQ(box.waitCursorCount, 0);
        EXPECT_EQ(AfxGetWaitCursorCount(), 0);
    }
}

TEST_F(DictionaryLoad, UnreadableFileIsFatalWithItsFullPath) {
    for (const bool isFolder : {false, true}) {
        if (isFolder) {
            ASSERT_EQ(mkdir(DictPath().c_str(), 0700), 0);
        }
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
        EXPECT_EQ(box.waitCursorCount, 1);
        EXPECT_EQ(AfxGetWaitCursorCount(), 1);
        EndWaitCursor();
    }
}

TEST_F(DictionaryLoad, LinesBehindAnEmptyLineAreLostAtTheNextSave) {
    WriteBytes(DictPath(), "ABCDEF\r\n\r\nGHIJKL\r\n");
    CWordDictionary dictionary;
    dictionary.Load();
    CString word = "keypad";
    dictionary.AddWord(word);
    dictionary.Save();
    EXPECT_EQ(ReadBytes(DictPath()), "ABCDEF\r\nKEYPAD\r\n");
}
