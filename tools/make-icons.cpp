// Makes the desktop's icon theme files from the program icon: hicolor PNGs from 16 to 256 pixels.
//
//   zintok_make_icons OUTDIR NAME
//
// writes OUTDIR/<N>x<N>/apps/NAME.png for N = 16, 22, 24, 32, 48, 64, 128 and 256. The icon is
// pixel art, so it is never smoothed: 32 is the program's own icon and 64, 128 and 256 enlarge
// it by whole pixels. Sizes it does not divide get a map drawn by hand for them: 24 (and 48,
// its double), 22 (the 24 map without its empty border) and 16.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "resources/program_icon.h"
#include "tools/png_file.h"

namespace {

// '.' transparent, 'K' black, 'D' dark grey, 'L' light grey, 'W' white, as the program icon.
// clang-format off
const char* const ICON_24[] = {
    "........................",
    "........................",
    "....KKKKKKKKKKKKKKKK....",
    "..KKWWWWWWWWWWWWWWWWKK..",
    ".KWLLLLLLLLLLLLLLLLLLDK.",
    ".KWLLLLDDDDDDDDDDLLLLDK.",
    ".KWLLLDKKKKKKKKKKWLLLDK.",
    ".KWLLLDK........KWLLLDK.",
    ".KWLLLDK.KKKKKK.KWLLLDK.",
    ".KDDDDDKKWWWWWWKKDDDDDK.",
    "..KKKKKWLLLLLLLLDKKKKK..",
    ".....KWKKKKKKKKKKDK.....",
    ".....KWKWDKWDKWDKDK.....",
    "....KWLKKKKKKKKKKLDK....",
    "....KWLKWDKWDKWDKLDK....",
    "...KWLLKKKKKKKKKKLLDK...",
    "...KWLLKWDKWDKWDKLLDK...",
    "..KWLLLKKKKKKKKKKLLLDK..",
    "..KWLLLKWDKWDKWDKLLLDK..",
    "..KWLLLKKKKKKKKKKLLLDK..",
    "..KWLLLLLLLLLLLLLLLLDK..",
    ".KDDDDDDDDDDDDDDDDDDDDK.",
    "..KKKKKKKKKKKKKKKKKKKK..",
    "........................",
};

const char* const ICON_16[] = {
    "..KKKKKKKKKKKK..",
    ".KWWWWWWWWWWWDK.",
    "KWLLLLLLLLLLLLDK",
    "KWLLDKKKKKKWLLDK",
    "KDDDK.KKKK.KDDDK",
    ".KKKKKWWWWKKKKK.",
    "...KWKKKKKKKDK..",
    "...KWKWKWKWKDK..",
    "..KWLKKKKKKKLDK.",
    "..KWLKWKWKWKLDK.",
    ".KWLLKKKKKKKLLDK",
    ".KWLLKWKWKWKLLDK",
    ".KWLLKKKKKKKLLDK",
    ".KWLLKWKWKWKLLDK",
    "KDDDDDDDDDDDDDDK",
    ".KKKKKKKKKKKKKK.",
};
// clang-format on

// A square map; a row of the wrong length gives an empty picture, which no size accepts.
CPixelImage FromMap(const char* const* rows, int size) {
    CPixelImage image;
    for (int y = 0; y < size; ++y) {
        if (std::strlen(rows[y]) != static_cast<size_t>(size))
            return {};
        for (int x = 0; x < size; ++x)
            image.argb.push_back(IconPixelOf(rows[y][x]));
    }
    image.width = size;
    image.height = size;
    return image;
}

// Every pixel becomes a block of factor x factor pixels.
CPixelImage Enlarged(const CPixelImage& image, int factor) {
    CPixelImage out;
    out.width = image.width * factor;
    out.height = image.height * factor;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.argb.push_back(image.At(x / factor, y / factor));
    return out;
}

// The picture without a border of this many pixels on every side; false if the border has ink.
bool Trimmed(const CPixelImage& image, int border, CPixelImage& out) {
    if (image.width <= 2 * border || image.height <= 2 * border)
        return false;
    out.width = image.width - 2 * border;
    out.height = image.height - 2 * border;
    out.argb.clear();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const bool inside = x >= border && y >= border && x < image.width - border &&
                                y < image.height - border;
            if (inside)
                out.argb.push_back(image.At(x, y));
            else if ((image.At(x, y) >> 24) != 0)
                return false;
        }
    return true;
}

bool MakeDirectories(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            const std::string part = path.substr(0, at);
            if (mkdir(part.c_str(), 0755) != 0) {
                struct stat st {};
                if (stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR NAME\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string name = argv[2];

    CPixelImage icon32;
    if (!FindProgramIcon("ICON", icon32)) {
        std::fprintf(stderr, "no program icon\n");
        return 1;
    }
    const CPixelImage icon24 = FromMap(ICON_24, 24);
    CPixelImage icon22;
    if (!Trimmed(icon24, 1, icon22)) {
        std::fprintf(stderr, "the 24-pixel map draws on its border: no 22-pixel icon\n");
        return 1;
    }
    const struct {
        int size;
        CPixelImage image;
    } icons[] = {
        {16, FromMap(ICON_16, 16)},     {22, icon22},
        {24, icon24},                   {32, icon32},
        {48, Enlarged(icon24, 2)},      {64, Enlarged(icon32, 2)},
        {128, Enlarged(icon32, 4)},     {256, Enlarged(icon32, 8)},
    };

    int failures = 0;
    for (const auto& icon : icons) {
        const std::string size = std::to_string(icon.size);
        const std::string folder = dir + "/" + size + "x" + size + "/apps";
        const std::string path = folder + "/" + name + ".png";
        if (icon.image.width != icon.size || icon.image.height != icon.size ||
            !MakeDirectories(folder) || !WritePng(path, icon.image)) {
            std::fprintf(stderr, "%s: failed\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
