// Writes the 36 key faces and the program icon as PNG files, plus a contact sheet of them all.
//
//   zintok_dump_faces OUTDIR [SCALE]
//
// OUTDIR gets IDB_0U.png .. IDB_8X.png and ICON.png at their own size, and faces.png: one row a
// face set (up, down, focus, disabled) with the icon beside, each pixel drawn SCALE x SCALE.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/key_faces.h"
#include "resources/program_icon.h"
#include "tools/png_file.h"

namespace {

// Copies image onto the sheet at (left, top), scaled; transparent pixels show the sheet.
void Paste(CPixelImage& sheet, const CPixelImage& image, int left, int top, int scale) {
    for (int y = 0; y < image.height * scale; ++y)
        for (int x = 0; x < image.width * scale; ++x) {
            const uint32_t p = image.At(x / scale, y / scale);
            if ((p >> 24) != 0)
                sheet.argb[static_cast<size_t>((top + y) * sheet.width + left + x)] = p;
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTDIR [SCALE]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
    if (scale < 1 || scale > 16) {
        std::fprintf(stderr, "SCALE must be 1 to 16\n");
        return 2;
    }

    const char suffixes[] = "UDFX";
    const int gap = 6 * scale;
    const int cellWidth = KEY_FACE_WIDTH * scale + gap;
    const int cellHeight = KEY_FACE_HEIGHT * scale + gap;
    CPixelImage sheet;
    sheet.width = gap + 5 * cellWidth;
    sheet.height = gap + 9 * cellHeight;
    sheet.argb.assign(static_cast<size_t>(sheet.width * sheet.height), 0xFF008080);

    int failures = 0;
    for (int set = 0; set <= 8; ++set)
        for (int face = 0; face < 4; ++face) {
            const std::string name = "IDB_" + std::to_string(set) + suffixes[face];
            CPixelImage image;
            if (!FindKeyFace(name.c_str(), image) || !WritePng(dir + "/" + name + ".png", image)) {
                std::fprintf(stderr, "%s: failed\n", name.c_str());
                ++failures;
                continue;
            }
            Paste(sheet, image, gap + face * cellWidth, gap + set * cellHeight, scale);
        }

    CPixelImage icon;
    if (!FindProgramIcon("ICON", icon) || !WritePng(dir + "/ICON.png", icon)) {
        std::fprintf(stderr, "ICON: failed\n");
        ++failures;
    } else {
        Paste(sheet, icon, gap + 4 * cellWidth, gap, scale);
    }
    if (!WritePng(dir + "/faces.png", sheet)) {
        std::fprintf(stderr, "faces.png: failed\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
