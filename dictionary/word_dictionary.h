// The word store: the dictionary in memory, in 100 hash buckets, with its seeded random draw.
#pragma once

#include <array>
#include <cstdio>

#include "base/basic_types.h"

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

    // The store's own generator, never the C library's: one program-wide state.
    static void srand(uint16_t seed);
    static int16_t rand();

    int32_t GetCount() const { return m_count; }
    BOOL IsModified() const { return m_modified; }
    const CStringArray& GetBucket(int b) const { return m_buckets[static_cast<size_t>(b)]; }

    // The next line of a file opened in binary mode, without its line end: CR LF or LF ends a
    // line, 0x1A ends the file, NUL ends a line's text, and a line comes in pieces of at most
    // 1023 characters. Empty when nothing more can be read.
    static void ReadLine(FILE* file, CString& line);
    // The word followed by CR LF; 0 when every byte was written, -1 otherwise.
    static int WriteLine(FILE* file, const CString& word);
    // The fatal-error box, then the exit back to start-up.
    [[noreturn]] static void ShowFatalError(const CString& text);

private:
    std::array<CStringArray, 100> m_buckets;
    // Wider than the original's 16 bits so that a dictionary of more than 32767 words keeps every
    // word countable and drawable.
    int32_t m_count;
    BOOL m_modified;
};
