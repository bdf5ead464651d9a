// Reading and writing single lines of the dictionary file, byte for byte the same on every system.
#include "dictionary/word_dictionary.h"

#include <cstring>

namespace {
// The file came from a system whose text files end lines in CR LF and may end in Ctrl-Z; its
// reader took a line in pieces of at most 1023 characters after turning CR LF into LF.
constexpr size_t LINE_BUFFER_SIZE = 1024;
constexpr int END_OF_FILE_MARK = 0x1A;
} // namespace

void CWordDictionary::ReadLine(FILE* file, CString& line) {
    char buffer[LINE_BUFFER_SIZE];
    size_t length = 0;
    flockfile(file);
    while (length < LINE_BUFFER_SIZE - 1) {
        int c = getc_unlocked(file);
        if (c == EOF)
            break;
        if (c == END_OF_FILE_MARK) {
            // Pushed back so that every later read stops here too.
            ungetc(c, file);
            break;
        }
        if (c == '\r') {
            // Only a CR right before the LF is part of the line end; the two count as one
            // character, so 1022 characters and CR LF still make one line.
            const int next = getc_unlocked(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                ungetc(next, file);
        }
        buffer[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    // After a failed read the piece may be cut anywhere; like the library's line reader, give
    // nothing rather than a truncated word.
    const bool failed = ferror(file) != 0;
    funlockfile(file);
    if (length == 0 || failed) {
        line.clear();
        return;
    }
    const void* nul = std::memchr(buffer, '\0', length);
    size_t text =
        nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - buffer) : length;
    if (text > 0 && buffer[text - 1] == '\n')
        --text;
    line.assign(buffer, text);
}

int CWordDictionary::WriteLine(FILE* file, const CString& word) {
    CString line = word;
    line += "\r\n";
    return std::fwrite(line.data(), 1, line.size(), file) == line.size() ? 0 : -1;
}
