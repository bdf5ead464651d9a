// The dictionary file's reader: large blocks, split into lines by the file's rules.
#include "dictionary/line_reader.h"

#include <cerrno>
#include <cstring>

#include "dictionary/byte_lanes.h"

namespace {
constexpr size_t PIECE = 1023; // characters per read, CR LF counting as one
constexpr char END_OF_FILE_MARK = 0x1A;
} // namespace

// The buffer has LOOK_AHEAD bytes more than a block, all set, so that any line may be looked at
// 16 bytes at a time.
CLineReader::CLineReader(Source source, void* context, size_t blockSize)
    : m_source(source), m_context(context),
      m_buffer(new char[(blockSize < MIN_BLOCK_SIZE ? MIN_BLOCK_SIZE : blockSize) + LOOK_AHEAD]()),
      m_size(blockSize < MIN_BLOCK_SIZE ? MIN_BLOCK_SIZE : blockSize) {}

CLineReader::~CLineReader() = default;

// Keeps at least `wanted` bytes ahead of m_pos unless the source ends first; reads whole blocks.
void CLineReader::Fill(size_t wanted) {
    if (m_end - m_pos >= wanted || m_atEnd || m_error != 0)
        return;
    std::memmove(m_buffer.get(), m_buffer.get() + m_pos, m_end - m_pos);
    m_end -= m_pos;
    m_pos = 0;
    while (m_end < m_size && !m_atEnd) {
        const ssize_t n = m_source(m_context, m_buffer.get() + m_end, m_size - m_end);
        if (n > 0) {
            m_end += static_cast<size_t>(n);
        } else if (n == 0) {
            m_atEnd = true;
        } else if (errno != EINTR) {
            m_error = errno != 0 ? errno : EIO;
            return;
        }
    }
}

void CLineReader::SkipByteOrderMark() {
    Fill(3);
    if (m_error == 0 && m_end - m_pos >= 3 &&
        std::memcmp(m_buffer.get() + m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
}

void CLineReader::ReadLine(CString& line) {
    const char* text = nullptr;
    const size_t length = NextLine(text);
    line.assign(text, length);
}

size_t CLineReader::NextLine(const char*& text) {
    // A whole piece, its CR LF and the byte behind it are in the buffer unless the file ends.
    Fill(PIECE + 2);
    text = m_buffer.get() + m_pos;
    if (m_stopped || m_error != 0)
        return 0;
    const char* p = text;
    const size_t avail = m_end - m_pos;
    // An LF at index 1023 still ends the piece when a CR stands right before it: CR LF is one
    // character, the 1023rd.
    const size_t window = avail < PIECE + 1 ? avail : PIECE + 1;
    // Most lines are short: their first 16 bytes are looked at without a call or a loop.
    const ByteLanes front(p);
    size_t lf = FirstOf16(front.Equal('\n'));
    if (lf == LOOK_AHEAD && window > LOOK_AHEAD) {
        const void* found = std::memchr(p + LOOK_AHEAD, '\n', window - LOOK_AHEAD);
        lf = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - p) : window;
    }
    size_t length;   // characters in front of the line end
    size_t consumed; // bytes the piece takes, line end included
    if (lf < window && (lf < PIECE || p[PIECE - 1] == '\r')) {
        consumed = lf + 1;
        length = lf - (lf > 0 && p[lf - 1] == '\r');
    } else {
        length = avail < PIECE ? avail : PIECE;
        consumed = length;
    }
    size_t mark; // where a 0x1A stands, or length
    size_t nul;  // where a NUL stands, or length
    if (length <= LOOK_AHEAD) {
        const uint32_t inText = length >= 16 ? 0xFFFFu : (1u << length) - 1;
        mark = FirstOf16(front.Equal(END_OF_FILE_MARK) & inText);
        nul = FirstOf16(front.Equal(0) & inText);
        mark = mark < length ? mark : length;
        nul = nul < length ? nul : length;
    } else {
        const void* foundMark = std::memchr(p, END_OF_FILE_MARK, length);
        const void* foundNul = std::memchr(p, '\0', length);
        mark = foundMark != nullptr ? static_cast<size_t>(static_cast<const char*>(foundMark) - p)
                                    : length;
        nul = foundNul != nullptr ? static_cast<size_t>(static_cast<const char*>(foundNul) - p)
                                  : length;
    }
    if (mark < length) {
        length = mark;
        consumed = mark;
        m_stopped = true;
    }
    m_pos += consumed;
    if (nul < length) {
        length = nul;
        m_cutAtNul = true;
    }
    return length;
}

bool CLineReader::HasUnreadBytes() {
    Fill(2);
    // A 0x1A mark where the reading stopped is no content of its own.
    const size_t at = m_pos < m_end && m_buffer[m_pos] == END_OF_FILE_MARK ? m_pos + 1 : m_pos;
    return at < m_end;
}
