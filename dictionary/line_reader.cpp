// The dictionary file's fast reader: large blocks, split into lines by the same rules as ReadLine.
#include "dictionary/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t PIECE = 1023; // characters per read, CR LF counting as one
constexpr char END_OF_FILE_MARK = 0x1A;

ssize_t ReadDescriptor(void* context, char* buffer, size_t size) {
    return read(*static_cast<int*>(context), buffer, size);
}
} // namespace

CLineReader::CLineReader(Source source, void* context, size_t blockSize)
    : m_source(source), m_context(context),
      m_buffer(new char[blockSize < MIN_BLOCK_SIZE ? MIN_BLOCK_SIZE : blockSize]),
      m_size(blockSize < MIN_BLOCK_SIZE ? MIN_BLOCK_SIZE : blockSize) {}

CLineReader::CLineReader(int fd) : CLineReader(ReadDescriptor, &m_fd) { m_fd = fd; }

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
    if (m_error == 0 && m_end - m_pos >= 3 && std::memcmp(m_buffer.get() + m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
}

void CLineReader::ReadLine(CString& line) {
    // A whole piece, its CR LF and the byte behind it are in the buffer unless the file ends.
    Fill(PIECE + 2);
    if (m_stopped || m_error != 0) {
        line.clear();
        return;
    }
    const char* p = m_buffer.get() + m_pos;
    const size_t avail = m_end - m_pos;
    size_t text;     // characters in front of the line end
    size_t consumed; // bytes the piece takes, line end included
    // An LF at index 1023 still ends the piece when a CR stands right before it: CR LF is one
    // character, the 1023rd.
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', avail < PIECE + 1 ? avail : PIECE + 1));
    if (lf != nullptr && (lf - p < static_cast<ptrdiff_t>(PIECE) || p[PIECE - 1] == '\r')) {
        consumed = static_cast<size_t>(lf - p) + 1;
        text = consumed - 1;
        if (text > 0 && p[text - 1] == '\r')
            --text;
    } else {
        text = avail < PIECE ? avail : PIECE;
        consumed = text;
    }
    if (const void* mark = std::memchr(p, END_OF_FILE_MARK, text)) {
        text = static_cast<size_t>(static_cast<const char*>(mark) - p);
        consumed = text;
        m_stopped = true;
    }
    m_pos += consumed;
    if (const void* nul = std::memchr(p, '\0', text)) {
        text = static_cast<size_t>(static_cast<const char*>(nul) - p);
        m_cutAtNul = true;
    }
    line.assign(p, text);
}

bool CLineReader::HasUnreadBytes() {
    // The 0x1A mark itself is not content.
    const size_t skip = m_stopped ? 1 : 0;
    Fill(skip + 1);
    return m_end - m_pos > skip;
}
