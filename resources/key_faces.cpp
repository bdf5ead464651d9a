// Draws the key faces: a raised or pressed key with its letter group and dial digit.
#include "resources/key_faces.h"

#include <cstring>

#include "dictionary/key_letters.h"
#include "resources/key_glyphs.h"

namespace {

constexpr int LETTER_TOP = 8;
constexpr int DIGIT_TOP = 26;
constexpr int GLYPH_PITCH = GLYPH_WIDTH + 2;

class FacePainter {
public:
    explicit FacePainter(CPixelImage& image) : m_image(image) {
        m_image.width = KEY_FACE_WIDTH;
        m_image.height = KEY_FACE_HEIGHT;
        m_image.argb.assign(static_cast<size_t>(KEY_FACE_WIDTH * KEY_FACE_HEIGHT), FACE_LIGHT_GREY);
    }

    void Set(int x, int y, uint32_t colour) {
        m_image.argb[static_cast<size_t>(y * KEY_FACE_WIDTH + x)] = colour;
    }

    void Fill(int left, int top, int right, int bottom, uint32_t colour) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                Set(x, y, colour);
    }

    void Ring(uint32_t colour) {
        const int right = KEY_FACE_WIDTH - 1;
        const int bottom = KEY_FACE_HEIGHT - 1;
        Fill(0, 0, right, 0, colour);
        Fill(0, bottom, right, bottom, colour);
        Fill(0, 0, 0, bottom, colour);
        Fill(right, 0, right, bottom, colour);
    }

    void Glyph(char c, int left, int top) {
        for (int y = 0; y < GLYPH_HEIGHT; ++y)
            for (int x = 0; x < GLYPH_WIDTH; ++x)
                if (GlyphInk(c, x, y))
                    Set(left + x, top + y, FACE_BLACK);
    }

private:
    CPixelImage& m_image;
};

void PaintRaised(FacePainter& face) {
    const int right = KEY_FACE_WIDTH - 1;
    const int bottom = KEY_FACE_HEIGHT - 1;
    face.Ring(FACE_WHITE);
    face.Set(0, 0, FACE_BLACK);
    face.Set(right, 0, FACE_BLACK);
    face.Set(0, bottom, FACE_BLACK);
    face.Set(right, bottom, FACE_BLACK);
    // Light from the top-left: the shadow sides are painted last and own the two far corners,
    // then one pixel of each corner goes back to white so the colours meet on a diagonal.
    face.Fill(1, 1, right - 1, 2, FACE_WHITE);
    face.Fill(1, 1, 2, bottom - 1, FACE_WHITE);
    face.Fill(1, bottom - 2, right - 1, bottom - 1, FACE_DARK_GREY);
    face.Fill(right - 2, 1, right - 1, bottom - 1, FACE_DARK_GREY);
    face.Set(right - 2, 1, FACE_WHITE);
    face.Set(1, bottom - 2, FACE_WHITE);
}

void PaintPressed(FacePainter& face) {
    face.Ring(FACE_WHITE);
}

// Letters of set n and the dial digit n + 1; sets 3, 6, 7 and 8 sit one column further left.
void PaintCaption(FacePainter& face, int set, int shift) {
    const char* letters = KeyLetters[set - 1];
    const bool leftward = set == 3 || set >= 6;
    const int letterLeft = (leftward ? 10 : 11) + shift;
    const int digitLeft = (leftward ? 20 : 21) + shift;
    for (int i = 0; letters[i] != '\0'; ++i)
        face.Glyph(letters[i], letterLeft + i * GLYPH_PITCH, LETTER_TOP + shift);
    face.Glyph(static_cast<char>('0' + set + 1), digitLeft, DIGIT_TOP + shift);
}

} // namespace

bool FindKeyFace(const char* name, CPixelImage& out) {
    if (name == nullptr || std::strlen(name) != 6 || std::strncmp(name, "IDB_", 4) != 0)
        return false;
    const char digit = name[4];
    const char suffix = name[5];
    if (digit < '0' || digit > '8' || std::strchr("UDFX", suffix) == nullptr)
        return false;

    const int set = digit - '0';
    // The blank key has nothing to press in: its down face stays raised.
    const bool pressed = suffix == 'D' && set != 0;
    FacePainter face(out);
    if (pressed)
        PaintPressed(face);
    else
        PaintRaised(face);
    if (set != 0)
        PaintCaption(face, set, pressed ? 1 : 0);
    return true;
}
