// The program icon, drawn as a character map in the four greys of the classic 16-colour palette.
#include "resources/program_icon.h"

#include <cstring>

namespace {

// One character a pixel: '.' transparent, 'K' black, 'D' dark grey, 'L' light grey, 'W' white.
// clang-format off
const char* const ICON_ROWS[PROGRAM_ICON_SIZE] = {
    "................................",
    "................................",
    "................................",
    ".....KKKKKKKKKKKKKKKKKKKKKK.....",
    "...KKWWWWWWWWWWWWWWWWWWWWWWKK...",
    "..KWWLLLLLLLLLLLLLLLLLLLLLLLDK..",
    ".KWLLLLLLDDDDDDDDDDDDDDLLLLLLDK.",
    ".KWLLLLLDKKKKKKKKKKKKKKKKWLLLDK.",
    ".KWLLLLDK..............KWLLLLDK.",
    ".KWLLLLDK.KKKKKKKKKKKK.KWLLLLDK.",
    ".KWLLLLDKKWWWWWWWWWWWWKKWLLLLDK.",
    ".KDDDDDDKWLLLLLLLLLLLLDKDDDDDDK.",
    "..KKKKKKWLLLLLLLLLLLLLLDKKKKKK..",
    "......KWLLKKKKKKKKKKKKKLDK......",
    "......KWLLKWWDKWWDKWWDKLDK......",
    ".....KWLLLKDDDKDDDKDDDKLLDK.....",
    ".....KWLLLKKKKKKKKKKKKKLLDK.....",
    "....KWLLLLKWWDKWWDKWWDKLLLDK....",
    "....KWLLLLKDDDKDDDKDDDKLLLDK....",
    "....KWLLLLKKKKKKKKKKKKKLLLDK....",
    "...KWLLLLLKWWDKWWDKWWDKLLLLDK...",
    "...KWLLLLLKDDDKDDDKDDDKLLLLDK...",
    "...KWLLLLLKKKKKKKKKKKKKLLLLDK...",
    "..KWLLLLLLKWWDKWWDKWWDKLLLLLDK..",
    "..KWLLLLLLKDDDKDDDKDDDKLLLLLDK..",
    "..KWLLLLLLKKKKKKKKKKKKKLLLLLDK..",
    "..KWLLLLLLLLLLLLLLLLLLLLLLLLDK..",
    ".KDDDDDDDDDDDDDDDDDDDDDDDDDDDDK.",
    ".KDDDDDDDDDDDDDDDDDDDDDDDDDDDDK.",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..",
    "................................",
    "................................",
};
// clang-format on

} // namespace

// Gives each icon-map character its opaque ARGB colour, using the same four values as the FACE_
// colours. Any other character, '.' included, gets 0x00000000, whose zero alpha byte makes the
// pixel transparent.
uint32_t IconPixelOf(char c) {
    switch (c) {
    case 'K':
        return 0xFF000000;
    case 'D':
        return 0xFF808080;
    case 'L':
        return 0xFFC0C0C0;
    case 'W':
        return 0xFFFFFFFF;
    default:
        return 0x00000000;
    }
}

// A null name or any name other than "ICON" returns false before out is touched, so the caller's
// image stays as it was.
bool FindProgramIcon(const char* name, CPixelImage& out) {
    if (name == nullptr || std::strcmp(name, "ICON") != 0)
        return false;
    out.width = PROGRAM_ICON_SIZE;
    out.height = PROGRAM_ICON_SIZE;
    // The pixels are appended with push_back, so whatever out held before has to be cleared first;
    // reserving all 1024 pixels up front avoids regrowing the vector.
    out.argb.clear();
    out.argb.reserve(static_cast<size_t>(PROGRAM_ICON_SIZE * PROGRAM_ICON_SIZE));
    // Pixels go in row by row from the top, left to right. Each row string is exactly 32
    // characters long, so reading x from 0 to 31 never reaches its terminating NUL.
    for (const char* row : ICON_ROWS)
        for (int x = 0; x < PROGRAM_ICON_SIZE; ++x)
            out.argb.push_back(IconPixelOf(row[x]));
    return true;
}
