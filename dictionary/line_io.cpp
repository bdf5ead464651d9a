// Writing one line of the dictionary file, byte for byte the same on every system.
#include "dictionary/word_dictionary.h"

int CWordDictionary::WriteLine(FILE* file, const CString& word) {
    CString line = word;
    line += "\r\n";
    return std::fwrite(line.data(), 1, line.size(), file) == line.size() ? 0 : -1;
}
