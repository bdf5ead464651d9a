// Letter groups, the word rule, the hash, the word store and its seeded draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "dictionary/key_letters.h"
#include "dictionary/word_dictionary.h"
#include "dictionary/word_rule.h"

// Each listed letter must map to its key index, and Q, Z, lower case and non-letters to 0; the
// loop then checks that every other capital from A to Y lands in the group that GroupOfDigit
// returns for its key's digit, e.g. 'P' gives 6, and digit '6' gives "PRS".
TEST(KeyLetters, LetterToKeyIndex) {
    const struct { char letter; int index; } cases[] = {
        {'A', 1}, {'C', 1}, {'O', 5}, {'P', 6}, {'S', 6}, {'T', 7}, {'Y', 8},
        {'Q', 0}, {'Z', 0}, {'a', 0}, {'?', 0}, {'\0', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyIndexOfLetter(c.letter), c.index) << c.letter;
    for (char ch = 'A'; ch <= 'Y'; ++ch) {
        if (ch == 'Q')
            continue;
        const int k = KeyIndexOfLetter(ch);
        ASSERT_GE(k, 1) << ch;
        EXPECT_EQ(GroupOfDigit(static_cast<char>('0' + k)), KeyLetters[k - 1]);
    }
}

// Digits '1' to '8' name the eight groups; '0' and '9' have none, so GroupOfDigit returns null for
// them.
TEST(KeyLetters, DigitToGroup) {
    EXPECT_STREQ(GroupOfDigit('1'), "ABC");
    EXPECT_STREQ(GroupOfDigit('6'), "PRS");
    EXPECT_STREQ(GroupOfDigit('8'), "WXY");
    EXPECT_EQ(GroupOfDigit('0'), nullptr);
    EXPECT_EQ(GroupOfDigit('9'), nullptr);
}

// The length check comes first, so words shorter than six or longer than ten letters stay
// untouched; otherwise letters are folded in place up to the first rejected character, which is
// itself folded if it is a letter ("quiver" becomes "Quiver"), and the rest is left as it was.
TEST(WordRule, AcceptsFoldsAndRejectsInPlace) {
    const struct { const char* in; bool valid; const char* after; } cases[] = {
        {"abcdef", true, "ABCDEF"},
        {"KeyPad", true, "KEYPAD"},
        {"ABCDEFGHIJ", true, "ABCDEFGHIJ"},
        {"abcde", false, "abcde"},             // too short: untouched
        {"abcdefghijk", false, "abcdefghijk"}, // too long: untouched
        {"ab1def", false, "AB1def"},
        {"quiver", false, "Quiver"},
        {"abcqef", false, "ABCQef"},
        {"JAZZED", false, "JAZZED"},
        {"ab def", false, "AB def"},
        {"ab-def", false, "AB-def"},
        {"ab'def", false, "AB'def"},
        {"abcde\r", false, "ABCDE\r"},
        {"abc\xe9" "ef", false, "ABC\xe9" "ef"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        CString word = c.in;
        EXPECT_EQ(IsValidWord(word), c.valid ? TRUE : FALSE) << c.in;
        EXPECT_EQ(word, c.after) << c.in;
    }
}

// These values fix bucket numbers used below: ABCDEF is in bucket 5, KEYPAD in 46 and BUTTON in
// 76.
TEST(WordRule, HashWorkedValues) {
    const struct { const char* word; int hash; } cases[] = {
        {"ABCDEF", 5}, {"KEYPAD", 46}, {"BUTTON", 76},
        {"WXYWXY", 28}, {"AAAAAA", 90}, {"YYYYYYYYYY", 90},
        {"??????????", 30}, // the lookup text of an untouched ten-letter row
    };
    for (const auto& c : cases)
        EXPECT_EQ(HashWord(c.word), c.hash) << c.word;
}

// Even 2000 bytes of 0xff must hash into 0..99, the bucket range the loops below walk.
TEST(WordRule, HashStaysInRangeForAnyString) {
    CString huge(2000, '\xff');
    const int h = HashWord(huge);
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 100);
}

// The generator is a static, seeded sequence, so a seed always replays the same results.
TEST(Generator, FirstResultsAfterSeedOne) {
    CWordDictionary::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected)
        EXPECT_EQ(CWordDictionary::rand(), e);
}

// AddWord folds the caller's string, so w reads "ABCDEF" afterwards, while ContainsWord compares
// exactly, so lower case misses.
TEST(WordStore, AddFoldsIntoItsBucketAndLooksUpExactly) {
    CWordDictionary d;
    CString w = "abcdef";
    d.AddWord(w);
    EXPECT_EQ(w, "ABCDEF");
    EXPECT_EQ(d.GetCount(), 1);
    EXPECT_EQ(d.IsModified(), TRUE);
    ASSERT_EQ(d.GetBucket(5).size(), 1u);
    EXPECT_EQ(d.ContainsWord("ABCDEF"), TRUE);
    EXPECT_EQ(d.ContainsWord("abcdef"), FALSE);
    EXPECT_EQ(d.ContainsWord("BACDEF"), FALSE);
}

// Too short, Q or Z, a hyphen and the empty string are each refused without counting the word or
// marking the store modified.
TEST(WordStore, RejectedWordsChangeNothing) {
    CWordDictionary d;
    for (const char* text : {"ABCDE", "QUARTZ", "abc-def", ""}) {
        CString w = text;
        d.AddWord(w);
    }
    EXPECT_EQ(d.GetCount(), 0);
    EXPECT_EQ(d.IsModified(), FALSE);
}

// A second ABCDEF is stored again, after BACDEF in the same bucket, not merged.
TEST(WordStore, DuplicatesAndBucketOrderAreKept) {
    CWordDictionary d;
    for (const char* text : {"ABCDEF", "BACDEF", "ABCDEF"}) {
        CString w = text;
        d.AddWord(w);
    }
    EXPECT_EQ(d.GetCount(), 3);
    EXPECT_EQ(d.GetBucket(5), (CStringArray{"ABCDEF", "BACDEF", "ABCDEF"}));
}

// Store order is bucket order, then insertion order (ABCDEF, KEYPAD, BUTTON here), so the same
// seed draws different words if that order changes.
TEST(WordStore, SeededDrawsFollowStoreOrder) {
    CWordDictionary d;
    for (const char* text : {"KEYPAD", "BUTTON", "ABCDEF"}) {
        CString w = text;
        d.AddWord(w);
    }
    CWordDictionary::srand(1);
    const char* expected[] = {"BUTTON", "BUTTON", "KEYPAD", "KEYPAD", "BUTTON"};
    for (const char* e : expected) {
        CString word;
        d.PickRandomWord(word);
        EXPECT_EQ(word, e);
    }
}

TEST(WordStore, OneWordAlwaysDrawsIt) {
    CWordDictionary d;
    CString w = "KEYPAD";
    d.AddWord(w);
    CWordDictionary::srand(12345);
    for (int i = 0; i < 50; ++i) {
        CString word;
        d.PickRandomWord(word);
        EXPECT_EQ(word, "KEYPAD");
    }
}

// With no words, PickRandomWord leaves its argument as it was.
TEST(WordStore, EmptyStoreLeavesTheWordAlone) {
    CWordDictionary d;
    CString word = "before";
    d.PickRandomWord(word);
    EXPECT_EQ(word, "before");
}

// Beyond the 16-bit limit every word is kept, counted and can still be drawn.
TEST(WordStore, MoreThan32767WordsAreAllReachable) {
    CWordDictionary d;
    // 40000 passes the 32767 limit that a 16-bit signed counter could reach.
    const int total = 40000;
    for (int i = 0; i < total; ++i) {
        CString w(6, 'A');
        int n = i;
        // Six base-24 digits give distinct words, e.g. i = 25 becomes "AAAABB", and the letters
        // skip Q and Z so every word passes the rule.
        for (int p = 5; p >= 0; --p) { // base-24 digits over the letters without Q and Z
            static const char letters[] = "ABCDEFGHIJKLMNOPRSTUVWXY";
            w[static_cast<size_t>(p)] = letters[n % 24];
            n /= 24;
        }
        d.AddWord(w);
    }
    ASSERT_EQ(d.GetCount(), total);
    size_t held = 0;
    for (int b = 0; b < 100; ++b)
        held += d.GetBucket(b).size();
    EXPECT_EQ(held, static_cast<size_t>(total));

    // Draws land past position 32767 of the store order too.
    CStringArray tail;
    int32_t seen = 0;
    for (int b = 0; b < 100; ++b) {
        for (const CString& word : d.GetBucket(b)) {
            // Positions 32768 and up in store order make the tail; it is sorted so binary_search
            // can be used below.
            if (seen++ >= 32768)
                tail.push_back(word);
        }
    }
    std::sort(tail.begin(), tail.end());
    CWordDictionary::srand(7);
    int drawnFromTail = 0;
    for (int i = 0; i < 2000; ++i) {
        CString word;
        d.PickRandomWord(word);
        ASSERT_FALSE(word.empty());
        if (std::binary_search(tail.begin(), tail.end(), word))
            ++drawnFromTail;
    }
    EXPECT_GT(drawnFromTail, 0);
}

// The dictionary we ship: every line a word as the game writes it, once, within the counter.
TEST(ShippedDictionary, IsWellFormedAndFitsTheCounter) {
    std::ifstream in(ZINTOK_SHIPPED_DICTIONARY, std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // The last line must end in CR LF too, or the final word would go unchecked.
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    CWordDictionary store;
    std::set<std::string> seen;
    size_t start = 0;
    int lines = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "line " << lines + 1 << " lacks CR LF";
        const std::string line = bytes.substr(start, end - start);
        // Catches a lone CR or LF inside a line, which the CR LF split would let through.
        ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << "line " << lines + 1;
        CString word = line;
        ASSERT_EQ(IsValidWord(word), TRUE) << line;
        // IsValidWord would fold lower case, so an unchanged word proves the file is already in
        // upper case.
        ASSERT_EQ(word, line) << "not upper case: " << line;
        ASSERT_TRUE(seen.insert(line).second) << "twice: " << line;
        store.AddWord(word);
        start = end + 2;
        ++lines;
    }
    // The word count must stay at or below 32767 and still be a full dictionary.
    EXPECT_LE(lines, 32767);
    EXPECT_GT(lines, 20000);

    // In store order, so a save of the unchanged store writes the same bytes.
    std::string rewritten;
    for (int b = 0; b < 100; ++b)
        for (const CString& w : store.GetBucket(b))
            rewritten += w + "\r\n";
    // Equal bytes require the shipped file to be sorted by bucket and insertion order already.
    EXPECT_TRUE(rewritten == bytes);
}
