// Shared ground for the dictionary file tests: a temporary executable folder, strings, boxes.
#include "tests/dictfile_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dictionary/dictionary_file.h"
#include "platform/afxcursor.h"
#include "platform/afxmodule.h"
#include "platform/afxresource.h"

namespace {
const char* FindString(UINT id) {
    switch (id) {
    case 100:
        return "qorvex.dat";
    case 101:
        return "Cannot read dictionary file %s.";
    case 103:
        return "Zintok - Fatal Error";
    case 104:
        return "Dictionary file contains no words.";
    case 111:
        return "qorvex.tmp";
    case 112:
        return "New words were added to the dictionary.  Save them?";
    case 114:
        return "Zintok";
    default:
        return nullptr;
    }
}
} // namespace

void DictionaryFileTest::SetUp() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zintok-dictfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern + "/";
    AfxSetModuleFileNameForTesting(m_dir + "zintok");
    // Where a save goes when the game's folder is not the player's: never the real home.
    setenv("XDG_DATA_HOME", (m_dir + "player-data").c_str(), 1);
    AfxSetResources(AFX_RESOURCES{FindString, nullptr, nullptr, nullptr});
    SetMessageBoxPresenter([this](const MessageBoxRequest& request) {
        m_boxes.push_back(RecordedBox{request, AfxGetWaitCursorCount()});
        return (request.flags & MB_TYPEMASK) == MB_YESNO ? m_answer : IDOK;
    });
}

void DictionaryFileTest::TearDown() {
    SetMessageBoxPresenter(nullptr);
    SetTemporaryFileCloserForTesting(nullptr);
    AfxSetModuleFileNameForTesting(CString());
    unsetenv("XDG_DATA_HOME");
    // The fatal exit leaves the wait cursor requested, as the program ends there anyway.
    while (AfxGetWaitCursorCount() > 0)
        EndWaitCursor();
    chmod(m_dir.c_str(), 0700);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> StoreOrder(const CWordDictionary& dictionary) {
    std::vector<std::string> words;
    for (int b = 0; b < 100; ++b) {
        for (const CString& word : dictionary.GetBucket(b))
            words.push_back(word);
    }
    return words;
}

std::string SavedForm(const CWordDictionary& dictionary) {
    std::string bytes;
    for (const std::string& word : StoreOrder(dictionary))
        bytes += word + "\r\n";
    return bytes;
}

CWordDictionary MakeStore(const std::vector<std::string>& words) {
    CWordDictionary dictionary;
    for (CString word : words)
        dictionary.AddWord(word);
    return dictionary;
}

std::vector<std::string> GenerateWords(size_t count, uint32_t seed) {
    static const char letters[] = "ABCDEFGHIJKLMNOPRSTUVWXY";
    uint32_t state = seed;
    auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    std::vector<std::string> words(count);
    for (std::string& word : words) {
        const uint32_t length = 6 + next(5);
        for (uint32_t i = 0; i < length; ++i)
            word += letters[next(24)];
    }
    return words;
}
