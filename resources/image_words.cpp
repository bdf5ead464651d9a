// The program's pictures and signs in words, for screen readers: the key faces, the icon, and
// the "?" of a key with no letter chosen.
#include "resources/image_words.h"

#include <array>
#include <cstring>
#include <string>

#include "dictionary/key_letters.h"
#include "resources/resource.h"
#include "resources/string_table.h"

namespace {
// A key says what its face shows: the dial digit, then its letters, as "2 ABC".
const std::array<std::string, KEY_GROUP_COUNT + 1>& KeyWords() {
    static const std::array<std::string, KEY_GROUP_COUNT + 1> words = [] {
        std::array<std::string, KEY_GROUP_COUNT + 1> w;
        w[0] = "blank key";
        for (int n = 1; n <= KEY_GROUP_COUNT; ++n)
            w[static_cast<size_t>(n)] =
                std::string(1, static_cast<char>('1' + n)) + " " + KeyLetters[n - 1];
        return w;
    }();
    return words;
}
} // namespace

const char* DescribeProgramImage(const char* name) {
    if (name == nullptr)
        return nullptr;
    if (std::strcmp(name, "ICON") == 0)
        return FindProgramString(AFX_IDS_APP_TITLE);
    // Every face of a set shows the same key: up, down, focus and disabled alike.
    if (std::strlen(name) == 6 && std::strncmp(name, "IDB_", 4) == 0 && name[4] >= '0' &&
        name[4] <= '0' + KEY_GROUP_COUNT && std::strchr("UDFX", name[5]) != nullptr)
        return KeyWords()[static_cast<size_t>(name[4] - '0')].c_str();
    return nullptr;
}

const char* DescribeProgramText(const char* text) {
    if (text != nullptr && std::strcmp(text, "?") == 0)
        return "no letter chosen";
    return nullptr;
}
