// Writes the 36 key faces and the program icon as PNG files, plus a contact sheet of them all.
//
//   zintok_dump_faces OUTDIR [SCALE]
//
// OUTDIR gets IDB_0U.png .. IDB_8X.png and ICON.png at their own size, and faces.png: one row a
// face set (up, down, focus, disabled) with the icon beside, each pixel drawn SCALE x SCALE.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/key_faces.h"
#include "resources/program_icon.h"

namespace {

uint32_t Crc32(const unsigned char* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::vector<unsigned char>& file, const char* type,
              const std::vector<unsigned char>& data) {
    PutBigEndian(file, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    PutBigEndian(file, Crc32(body.data(), body.size()));
}

// RGBA, 8 bits a channel, the image data in uncompressed deflate blocks: big but simple.
bool WritePng(const std::string& path, const CPixelImage& image) {
    std::vector<unsigned char> raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.At(x, y);
            raw.push_back(static_cast<unsigned char>(p >> 16));
            raw.push_back(static_cast<unsigned char>(p >> 8));
            raw.push_back(static_cast<unsigned char>(p));
            raw.push_back(static_cast<unsigned char>(p >> 24));
        }
    }
    std::vector<unsigned char> zlib = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        zlib.push_back(at + n == raw.size() ? 1 : 0);
        zlib.push_back(static_cast<unsigned char>(n));
        zlib.push_back(static_cast<unsigned char>(n >> 8));
        zlib.push_back(static_cast<unsigned char>(~n));
        zlib.push_back(static_cast<unsigned char>(~n >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<long>(at),
                    raw.begin() + static_cast<long>(at + n));
        if (raw.empty())
            break;
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, static_cast<uint32_t>(image.width));
    PutBigEndian(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, not interlaced
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", zlib);
    PutChunk(file, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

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
