// The word rule that decides what is a playable word, and the hash that spreads words over buckets.
#include "dictionary/word_rule.h"

namespace {
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
} // namespace

BOOL IsValidWord(CString& word) {
    const size_t n = word.size();
    if (n < WORD_MIN_LENGTH || n > WORD_MAX_LENGTH)
        return FALSE;
    for (size_t i = 0; i < n; ++i) {
        if (IsLower(static_cast<unsigned char>(word[i])))
            word[i] = static_cast<char>(word[i] - 32);
        const auto c = static_cast<unsigned char>(word[i]);
        if (!IsUpper(c))
            return FALSE;
        if (c == 'Q' || c == 'Z')
            return FALSE;
    }
    return TRUE;
}

int16_t HashWord(const CString& word) {
    int16_t sum = 0;
    for (const char ch : word)
        sum = static_cast<int16_t>(sum + static_cast<unsigned char>(ch));
    // Callers pass at most ten 7-bit characters, so the sum is never negative; guard anyway so no
    // string can name a bucket outside 0..99.
    int16_t bucket = static_cast<int16_t>(sum % BUCKET_COUNT);
    if (bucket < 0)
        bucket = static_cast<int16_t>(bucket + BUCKET_COUNT);
    return bucket;
}
