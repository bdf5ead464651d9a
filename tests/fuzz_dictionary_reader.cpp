// libFuzzer target: the dictionary line reader against a model of the rules, and its store.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dictionary/word_dictionary.h"
#include "dictionary/word_rule.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The rules written the simple way: CR LF becomes LF and 0x1A cuts the file, then the text is
// split into pieces of at most 1023 characters ending after an LF, each cut at its first NUL.
std::vector<std::string> ModelLines(const uint8_t* data, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && data[i] != 0x1A; ++i) {
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            continue;
        text += static_cast<char>(data[i]);
    }
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        while (length < 1023 && at + length < text.size() && text[at + length++] != '\n') {
        }
        std::string line = text.substr(at, length);
        line = line.substr(0, line.find('\0'));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
        at += length;
    }
    return lines;
}

std::vector<std::string> StoreOrder(const CWordDictionary& dictionary) {
    std::vector<std::string> words;
    int32_t count = 0;
    for (int b = 0; b < BUCKET_COUNT; ++b) {
        for (const CString& word : dictionary.GetBucket(b)) {
            CString copy = word;
            Check(IsValidWord(copy) && copy == word && HashWord(word) == b);
            words.push_back(word);
            ++count;
        }
    }
    Check(count == dictionary.GetCount());
    return words;
}

// Load's loop: every line is offered, and the first empty one ends the reading.
void ReadInto(CWordDictionary& dictionary, FILE* file) {
    CString line;
    do {
        CWordDictionary::ReadLine(file, line);
        dictionary.AddWord(line);
    } while (!line.empty());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> expected = ModelLines(data, size);

    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    Check(file != nullptr);
    for (const std::string& want : expected) {
        CString line;
        CWordDictionary::ReadLine(file, line);
        Check(line == want);
    }
    for (int i = 0; i < 2; ++i) {
        CString line;
        CWordDictionary::ReadLine(file, line);
        Check(line.empty());
    }
    std::fclose(file);

    CWordDictionary dictionary;
    file = fmemopen(bytes.data(), bytes.size(), "rb");
    Check(file != nullptr);
    ReadInto(dictionary, file);
    std::fclose(file);

    CWordDictionary model;
    for (std::string line : expected) {
        if (line.empty())
            break;
        model.AddWord(line);
    }
    const std::vector<std::string> words = StoreOrder(dictionary);
    Check(words == StoreOrder(model));

    // What Save would write reads back into the same store order.
    char* written = nullptr;
    size_t writtenSize = 0;
    FILE* out = open_memstream(&written, &writtenSize);
    Check(out != nullptr);
    for (const std::string& word : words)
        Check(CWordDictionary::WriteLine(out, word) == 0);
    std::fclose(out);
    CWordDictionary reread;
    file = fmemopen(written, writtenSize, "rb");
    Check(file != nullptr);
    ReadInto(reread, file);
    std::fclose(file);
    std::free(written);
    Check(StoreOrder(reread) == words);
    return 0;
}
