// The word rule that decides what is a playable word, and the hash that spreads words over buckets.
#pragma once

#include "base/basic_types.h"

constexpr int WORD_MIN_LENGTH = 6;
constexpr int WORD_MAX_LENGTH = 10;
constexpr int BUCKET_COUNT = 100;

// TRUE for 6 to 10 letters A..Y without Q. Folds lower-case letters to upper case in place, one
// position at a time, up to and including the first offending character.
BOOL IsValidWord(CString& word);

// The letter sum in 16-bit signed arithmetic, modulo 100; always a bucket number 0..99.
int16_t HashWord(const CString& word);
