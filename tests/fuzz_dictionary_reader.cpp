// libFuzzer target, differential: the reader and Load's loop against a model of the file rules,
// written here the simple way, on the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/line_reader.h"
#include "dictionary/word_dictionary.h"
#include "dictionary/word_rule.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The rules written the simple way: CR LF becomes LF and 0x1A cuts the file, then the text is
// split into pieces of at most 1023 characters ending after an LF, each cut at its first NUL.
struct Model {
    std::vector<std::string> lines;
    std::vector<bool> cut;    // the piece held a NUL
    std::vector<size_t> ends; // where each piece ends in the text
    size_t textSize = 0;
    bool bytesBehindMark = false;
};

Model ModelLines(const uint8_t* data, size_t size) {
    Model model;
    std::string text;
    size_t i = 0;
    for (; i < size && data[i] != 0x1A; ++i) {
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            continue;
        text += static_cast<char>(data[i]);
    }
    model.bytesBehindMark = i + 1 < size;
    model.textSize = text.size();
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        while (length < 1023 && at + length < text.size() && text[at + length++] != '\n') {
        }
        std::string line = text.substr(at, length);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        const size_t nul = line.find('\0');
        model.cut.push_back(nul != std::string::npos);
        model.lines.push_back(line.substr(0, nul));
        at += length;
        model.ends.push_back(at);
    }
    return model;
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

// Bytes from memory in reads of a size that varies with the input, as a file may give them.
struct MemorySource {
    const std::string* bytes;
    size_t at;
    size_t chunk;
};

ssize_t ReadMemory(void* context, char* buffer, size_t size) {
    auto* source = static_cast<MemorySource*>(context);
    size_t n = source->bytes->size() - source->at;
    n = n < size ? n : size;
    n = n < source->chunk ? n : source->chunk;
    std::memcpy(buffer, source->bytes->data() + source->at, n);
    source->at += n;
    return static_cast<ssize_t>(n);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Model model = ModelLines(data, size);
    std::vector<std::string> expected = model.lines;
    expected.insert(expected.end(), 2, "");

    // Load's store as the model builds it: AddWord for every line up to the first empty one.
    CWordDictionary model_store;
    bool modelSkipped = false, modelCut = false;
    size_t consumed = 0;
    for (size_t i = 0; i < model.lines.size(); ++i) {
        modelCut = modelCut || model.cut[i];
        consumed = model.ends[i];
        std::string line = model.lines[i];
        if (line.empty())
            break;
        const int32_t before = model_store.GetCount();
        model_store.AddWord(line);
        modelSkipped = modelSkipped || model_store.GetCount() == before;
    }
    const bool modelUnread = consumed < model.textSize || model.bytesBehindMark;
    const std::vector<std::string> words = StoreOrder(model_store);

    // The reader, in its smallest block and in one larger than the input, fed in reads of varying
    // size. A block larger than any input takes the whole input at once, as the usual block does a file.
    for (const size_t block : {CLineReader::MIN_BLOCK_SIZE, size_t{8192}}) {
        MemorySource source{&bytes, 0, 1 + size % 1500};
        CLineReader reader(ReadMemory, &source, block);
        for (const std::string& want : expected) {
            CString line;
            reader.ReadLine(line);
            Check(line == want);
        }
        Check(reader.GetError() == 0);

        // Load's loop with its quick way for plain words gives the model's store.
        source = MemorySource{&bytes, 0, 1 + size % 700};
        CLineReader loading(ReadMemory, &source, block);
        CWordDictionary store;
        const BOOL skipped = store.AddWordsFrom(loading);
        Check(StoreOrder(store) == words);
        Check((skipped != FALSE) == modelSkipped);
        Check(loading.CutAtNul() == modelCut);
        Check(loading.HasUnreadBytes() == modelUnread);
    }

    // A byte-order mark at the start, and only there, is not part of the first line.
    MemorySource source{&bytes, 0, 1 + size % 900};
    CLineReader reader(ReadMemory, &source, CLineReader::MIN_BLOCK_SIZE);
    reader.SkipByteOrderMark();
    std::vector<std::string> afterMark = expected;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        afterMark = ModelLines(data + 3, size - 3).lines;
        afterMark.insert(afterMark.end(), 2, "");
    }
    for (const std::string& want : afterMark) {
        CString line;
        reader.ReadLine(line);
        Check(line == want);
    }

    // What Save would write reads back into the same store order.
    char* written = nullptr;
    size_t writtenSize = 0;
    FILE* out = open_memstream(&written, &writtenSize);
    Check(out != nullptr);
    for (const std::string& word : words)
        Check(CWordDictionary::WriteLine(out, word) == 0);
    std::fclose(out);
    const std::string saved(written, writtenSize);
    std::free(written);
    MemorySource again{&saved, 0, 4096};
    CLineReader reread(ReadMemory, &again);
    CWordDictionary back;
    Check(back.AddWordsFrom(reread) == FALSE);
    Check(StoreOrder(back) == words);
    Check(!reread.HasUnreadBytes() && !reread.CutAtNul());
    return 0;
}
