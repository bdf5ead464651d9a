// The word store: the dictionary in memory, in 100 hash buckets, with its seeded random draw.
#pragma once

#include <array>
#include <cstdio>

#include "base/basic_types.h"

class CLineReader;
struct DictionaryLocation;
struct SaveFailure;

class CWordDictionary {
public:
    CWordDictionary();

    void AddWord(CString& word);
    BOOL ContainsWord(const CString& word) const;
    void PickRandomWord(CString& word) const;

    // Reading and writing the dictionary file, beside the executable or in the player's data
    // folder (dictionary_location.h).
    void Load();
    void Save();
    // Load's loop: every line of the reader offered to AddWord until the first empty one. TRUE
    // when some line was skipped.
    BOOL AddWordsFrom(CLineReader& reader);

    // The store's own generator, never the C library's: one program-wide state.
    static void srand(uint16_t seed);
    static int16_t rand();

    int32_t GetCount() const { return m_count; }
    BOOL IsModified() const { return m_modified; }
    const CStringArray& GetBucket(int b) const { return m_buckets[static_cast<size_t>(b)]; }

    // The word followed by CR LF; 0 when every byte was written, -1 otherwise.
    static int WriteLine(FILE* file, const CString& word);
    // The fatal-error box, then the exit back to start-up.
    [[noreturn]] static void ShowFatalError(const CString& text);

    // What Load saw of the file: enough to tell at the save whether another copy replaced it
    // meanwhile.
    struct FileIdentity {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = -1; // -1: nothing was loaded
        int64_t modifiedNs = 0;
        bool operator==(const FileIdentity& other) const;
    };

private:
    // One attempt at replacing the file with the store's words; FALSE with what went wrong.
    BOOL WriteDictionaryFile(SaveFailure& failure);
    // WriteDictionaryFile with the wait cursor; notes a success for a save that runs meanwhile.
    BOOL SaveOnce(SaveFailure& failure);
    // The session ends while the running save waits for the player's answer: one attempt now,
    // without a question.
    void SaveWithoutAsking();
    // The words in a file of their own beside the dictionary, while another copy holds the lock.
    void KeepAside(const CString& folder, const CString& stem, int mode, SaveFailure& failure);
    // Where the words are saved: where Load decided, or, for a store never loaded, where this
    // process would save now.
    DictionaryLocation SaveLocation() const;
    void ReserveFor(int64_t fileSize);
    // What AddWord does with a line that is 6 to 10 plain letters, by a shorter way; FALSE,
    // changing nothing, for any other line.
    BOOL AddPlainWord(const char* text, size_t length);

    // A full bucket grows by this many places at a time.
    static constexpr size_t BUCKET_GROW_STEP = 100;

    std::array<CStringArray, 100> m_buckets;
    // Wider than the original's 16 bits so that a dictionary of more than 32767 words keeps every
    // word countable and drawable.
    int32_t m_count;
    BOOL m_modified;
    // The file as Load found it, the words per bucket that came from it (the rest were added
    // since), and whether it held lines the store did not take in whole.
    FileIdentity m_loadedFile;
    std::array<uint32_t, 100> m_loadedSizes{};
    BOOL m_loadLeftLinesOut = FALSE;
    // Decided once, at the load, so that a folder that turns read-only during the game makes the
    // save fail and say so, instead of sending the words somewhere the player does not expect.
    CString m_saveFolder; // empty with no home folder
    CString m_savePath;
    BOOL m_saveInPlayerFolder = FALSE;
    CString m_saveHome;
    bool m_locationDecided = false;
    // The save under way: between its question and its end, writing, done; the file its words
    // were kept aside in while another copy held the lock.
    BOOL m_saveRunning = FALSE;
    BOOL m_saveWriting = FALSE;
    BOOL m_wordsSaved = FALSE;
    CString m_keptAside;
};
