// The word store: the dictionary in memory, in 100 hash buckets, with its seeded random draw.
#include "dictionary/word_dictionary.h"

#include "dictionary/word_rule.h"

namespace {
uint32_t g_randomState = 1; // 1 before any seeding
} // namespace

CWordDictionary::CWordDictionary() : m_count(0), m_modified(FALSE) {}

void CWordDictionary::AddWord(CString& word) {
    if (!IsValidWord(word))
        return;
    CStringArray& bucket = m_buckets[static_cast<size_t>(HashWord(word))];
    if (bucket.size() == bucket.capacity())
        bucket.reserve(bucket.size() + BUCKET_GROW_STEP);
    bucket.push_back(word);
    ++m_count;
    m_modified = TRUE;
}

BOOL CWordDictionary::ContainsWord(const CString& word) const {
    for (const CString& held : m_buckets[static_cast<size_t>(HashWord(word))]) {
        if (held == word)
            return TRUE;
    }
    return FALSE;
}

void CWordDictionary::PickRandomWord(CString& word) const {
    if (m_count <= 0)
        return;
    int32_t r;
    if (m_count <= 0x7FFF) {
        r = rand() % m_count;
    } else {
        // Past the original's limit one result of 0..32767 cannot reach every word; two can.
        const int32_t high = rand();
        r = ((high << 15) | rand()) % m_count;
    }
    for (const CStringArray& bucket : m_buckets) {
        const auto s = static_cast<int32_t>(bucket.size());
        if (s == 0)
            continue;
        if (s > r) {
            word = bucket[static_cast<size_t>(r)];
            return;
        }
        r -= s;
    }
}

void CWordDictionary::srand(uint16_t seed) { g_randomState = seed; }

int16_t CWordDictionary::rand() {
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int16_t>((g_randomState >> 16) & 0x7FFF);
}
