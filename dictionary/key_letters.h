// The eight letter groups of the telephone keys, and the mapping between letters, keys and digits.
#pragma once

constexpr int KEY_GROUP_COUNT = 8;

// Position 0..7 holds the letters of key index 1..8; there is no Q and no Z.
extern const char* const KeyLetters[KEY_GROUP_COUNT];

// 1 + the position of the group holding the letter, or 0 (Q, Z, anything not an upper-case letter).
int KeyIndexOfLetter(char letter);

// The group named by a key-index digit "1".."8"; nullptr for any other character.
const char* GroupOfDigit(char digit);
