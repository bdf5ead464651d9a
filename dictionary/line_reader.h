// The dictionary file's reader: large blocks, split into lines by the file's rules.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>

#include "base/basic_types.h"

class CLineReader {
public:
    // Fills the buffer with the next bytes: their count, 0 at the end, or -1 with errno set.
    using Source = ssize_t (*)(void* context, char* buffer, size_t size);
    static constexpr size_t DEFAULT_BLOCK_SIZE = 64 * 1024;
    // Smallest block that holds a whole piece, its CR LF and one byte to look at behind them.
    static constexpr size_t MIN_BLOCK_SIZE = 1026;

    CLineReader(Source source, void* context, size_t blockSize = DEFAULT_BLOCK_SIZE);
    ~CLineReader();
    CLineReader(const CLineReader&) = delete;
    CLineReader& operator=(const CLineReader&) = delete;

    // Skips a UTF-8 byte-order mark, as a text editor may write one; call before the first line.
    void SkipByteOrderMark();
    // The next line, without its line end: CR LF or LF ends a line, 0x1A ends the file, NUL ends
    // a line's text, and a line comes in pieces of at most 1023 characters (CR LF counting as
    // one), as the file's first system read it. Empty when nothing more can be read, and for
    // good after a failed read, so that a word cut by the failure is never given.
    void ReadLine(CString& line);
    // The same without a copy: the length of the line's text, which stays at text until the next
    // call. At least LOOK_AHEAD bytes may be read from text, whatever the length.
    static constexpr size_t LOOK_AHEAD = 16;
    size_t NextLine(const char*& text);

    // The errno of a failed read, 0 while none failed.
    int GetError() const { return m_error; }
    // Whether some line's text was cut at a NUL, so that it was not taken in whole.
    bool CutAtNul() const { return m_cutAtNul; }
    // Whether the file holds bytes behind where the reading stopped (behind a 0x1A mark, or behind
    // the last line given); may read on to find out.
    bool HasUnreadBytes();

private:
    void Fill(size_t wanted);

    Source m_source;
    void* m_context;
    std::unique_ptr<char[]> m_buffer;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_atEnd = false;   // the source has nothing more
    bool m_stopped = false; // a 0x1A mark ended the file; m_pos stands on it
    bool m_cutAtNul = false;
    int m_error = 0;
};
