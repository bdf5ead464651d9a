// Shared ground for the dictionary file tests: a temporary executable folder, strings, boxes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dictionary/word_dictionary.h"
#include "platform/testing.h"

struct RecordedBox {
    MessageBoxRequest request;
    bool waitCursor; // the wait cursor showed while the box was up
};

// Whether the toolkit shows the wait cursor over the program's windows now.
bool WaitCursorShown();

class DictionaryFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string DictPath() const { return m_dir + "qorvex.dat"; }
    std::string TempPath() const { return m_dir + "qorvex.tmp"; }
    std::string BackupPath() const { return m_dir + "qorvex.bak"; }
    // The test's folder as the player writes it, without the trailing separator.
    std::string Folder() const { return m_dir.substr(0, m_dir.size() - 1); }

    std::vector<RecordedBox> m_boxes;
    int m_answer = IDYES; // to the save question
    int m_retries = 0;    // failure boxes answered with Retry before one is cancelled
    std::function<void(const MessageBoxRequest&)> m_onBox; // runs while a box is up
    std::string m_dir;                                     // with its trailing separator
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);
// The save's own files in the folder: "qorvex.tmp" and "qorvex.tmp.*" (words kept aside, or a
// complete new file that a kill left before its rename).
std::vector<std::string> SaveFilesIn(const std::string& folder);

// The words in store order, bucket 0 to 99.
std::vector<std::string> StoreOrder(const CWordDictionary& dictionary);
// The bytes Save must write for that store.
std::string SavedForm(const CWordDictionary& dictionary);
// The words of a file as Save writes it (valid words, each with CR LF); false when a line is
// cut or not a word, as a partial or mixed file would be.
bool WholeFile(const std::string& bytes, std::vector<std::string>& words);
// Load from the test's folder, then one word added as the game adds it.
CWordDictionary LoadWithAddedWord(const std::string& added);
// A store built with AddWord, so it counts as modified.
CWordDictionary MakeStore(const std::vector<std::string>& words);
// Runs the check in a child process that, like a player, cannot override file permissions (a
// test run as root would write anywhere): 0 when it held, 1 when not, 2 when the child could not
// give up root.
int RunUnprivileged(const std::function<bool()>& check);
// Sets or clears an inode flag (FS_IMMUTABLE_FL, FS_APPEND_FL) as chattr does; false where the
// file system or the process cannot.
bool SetInodeFlag(const std::string& path, int flag, bool on);
// Makes the folder one this process may not write into, as a shared installation's folder is:
// immutable for root, whose rights pass over permission bits, else read-only (0555). False when
// neither can be done here. AllowWriting undoes it.
bool ForbidWriting(const std::string& folder);
void AllowWriting(const std::string& folder);
// Deterministic valid words, 6 to 10 letters, from a seed.
std::vector<std::string> GenerateWords(size_t count, uint32_t seed);
