// The eight letter groups of the telephone keys, and the mapping between letters, keys and digits.
#include "dictionary/key_letters.h"

#include <cstring>

const char* const KeyLetters[KEY_GROUP_COUNT] = {"ABC", "DEF", "GHI", "JKL",
                                                 "MNO", "PRS", "TUV", "WXY"};

int KeyIndexOfLetter(char letter) {
    int index = 0;
    for (int i = 0; i < KEY_GROUP_COUNT; ++i) {
        if (letter != '\0' && std::strchr(KeyLetters[i], letter) != nullptr)
            index = i + 1; // the last match wins; the groups are disjoint anyway
    }
    return index;
}

const char* GroupOfDigit(char digit) {
    if (digit < '1' || digit > '8')
        return nullptr;
    return KeyLetters[digit - '1'];
}
