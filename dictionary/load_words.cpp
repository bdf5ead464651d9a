// Load's loop over the block reader, with a quick way into the store for lines of plain letters.
#include "dictionary/byte_lanes.h"
#include "dictionary/line_reader.h"
#include "dictionary/word_dictionary.h"
#include "dictionary/word_rule.h"

BOOL CWordDictionary::AddWordsFrom(CLineReader& reader) {
    BOOL skipped = FALSE;
    CString line;
    for (;;) {
        const char* text = nullptr;
        const size_t length = reader.NextLine(text);
        // The empty line ends the reading; AddWord would reject it anyway.
        if (length == 0)
            return skipped;
        if (AddPlainWord(text, length))
            continue;
        line.assign(text, length);
        const int32_t before = m_count;
        AddWord(line);
        if (m_count == before)
            skipped = TRUE;
    }
}

// The word rule and the hash on 16 bytes at once, so that a word's length costs no branch.
BOOL CWordDictionary::AddPlainWord(const char* text, size_t length) {
    static_assert(CLineReader::LOOK_AHEAD >= 16, "16 bytes are looked at");
    if (length < WORD_MIN_LENGTH || length > WORD_MAX_LENGTH)
        return FALSE;
    char upper[16];
    uint32_t sum = 0;
    if (!ByteLanes(text).FoldLetters(length, upper, sum))
        return FALSE;
    // Ten letters sum to less than 32768, so this is HashWord's bucket.
    CStringArray& bucket = m_buckets[sum % BUCKET_COUNT];
    if (bucket.size() == bucket.capacity())
        bucket.reserve(bucket.size() + BUCKET_GROW_STEP);
    bucket.emplace_back(upper, length);
    ++m_count;
    m_modified = TRUE;
    return TRUE;
}
