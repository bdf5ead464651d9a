// Key faces, their caption glyphs and the program icon, checked pixel by pixel against the rules
// and against pictures and checksums of the faces as they were reviewed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "resources/key_faces.h"
#include "resources/key_glyphs.h"
#include "resources/program_icon.h"

namespace {

// One-letter names for the four greys the faces may use, so the pixel tables below stay readable.
constexpr uint32_t K = FACE_BLACK;
constexpr uint32_t D = FACE_DARK_GREY;
constexpr uint32_t L = FACE_LIGHT_GREY;
constexpr uint32_t W = FACE_WHITE;
constexpr int RIGHT = KEY_FACE_WIDTH - 1;   // 48
constexpr int BOTTOM = KEY_FACE_HEIGHT - 1; // 45

// What each letter set shows and where its caption starts on the raised face.
struct CaptionCase {
    int set;
    const char* letters;
    char digit;
    int letterLeft;
    int digitLeft;
};
// Sets 1 to 8; set 0 is the blank key. GlyphOnFace relies on set n being at index n - 1. Each
// digit starts ten columns right of its letters.
const CaptionCase CAPTIONS[] = {
    {1, "ABC", '2', 11, 21}, {2, "DEF", '3', 11, 21}, {3, "GHI", '4', 10, 20},
    {4, "JKL", '5', 11, 21}, {5, "MNO", '6', 11, 21}, {6, "PRS", '7', 10, 20},
    {7, "TUV", '8', 10, 20}, {8, "WXY", '9', 10, 20},
};

// Builds names such as "IDB_3D" from set 3 and 'D'. The check does not stop the test, so a missing
// face comes back empty and fails the checks that follow.
CPixelImage Face(int set, char suffix) {
    const std::string name = "IDB_" + std::to_string(set) + suffix;
    CPixelImage image;
    EXPECT_TRUE(FindKeyFace(name.c_str(), image)) << name;
    return image;
}

// The raised key outside its surface, as the face rules describe it; 0 on the surface.
uint32_t RaisedFrame(int x, int y) {
    const bool corner = (x == 0 || x == RIGHT) && (y == 0 || y == BOTTOM);
    if (corner)
        return K;
    if (x == 0 || x == RIGHT || y == 0 || y == BOTTOM)
        return W;
    if (y == 1)
        return x <= 46 ? W : D;
    if (y == 2)
        return x <= 45 ? W : D;
    if (y == 43)
        return x == 1 ? W : D;
    if (y == 44)
        return D;
    if (x <= 2)
        return W;
    if (x >= 46)
        return D;
    return 0;
}

// The flat light-grey area of the raised key: columns 3 to 45 and rows 3 to 42, 43 by 40 pixels.
bool OnSurface(int x, int y) {
    return x >= 3 && x <= 45 && y >= 3 && y <= 42;
}

// Bounds are inclusive on all four sides.
struct Box {
    int left, top, right, bottom;
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The ink's bounding box inside the given area; left > right when there is none.
Box InkBounds(const CPixelImage& face, const Box& area) {
    // Starts inverted, so the first black pixel sets all four edges. With no ink, left stays right
    // + 1, which the gap check below relies on.
    Box ink{area.right + 1, area.bottom + 1, area.left - 1, area.top - 1};
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            if (face.At(x, y) == K) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// The glyph cell at a caption position of the raised face (0..2 the letters, 3 the digit), as
// rows of '#' (black) and '.'.
std::vector<std::string> GlyphOnFace(const CPixelImage& face, const CaptionCase& c, int position) {
    // Letters sit ten columns apart: an eight-pixel cell and a two-column gap. Letters start on
    // row 8 and the digit on row 26.
    const int left = position == 3 ? c.digitLeft : c.letterLeft + position * 10;
    const int top = position == 3 ? 26 : 8;
    std::vector<std::string> rows;
    for (int y = 0; y < GLYPH_HEIGHT; ++y) {
        std::string row;
        for (int x = 0; x < GLYPH_WIDTH; ++x)
            row += face.At(left + x, top + y) == K ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// FNV-1a over the four bytes of each pixel, low byte first, starting from the standard 64-bit
// offset basis and using the standard prime.
uint64_t Checksum(const CPixelImage& face) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (uint32_t p : face.argb)
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (p >> shift) & 0xFFu;
            hash *= 0x100000001b3u;
        }
    return hash;
}

} // namespace

// Nine sets times the four suffixes U, D, F and X gives 36 faces. Each must be 49 by 46 and use
// only the four greys.
TEST(KeyFaces, EveryNameOfTheThirtySixIsFoundAtFullSize) {
    for (int set = 0; set <= 8; ++set)
        for (char suffix : std::string("UDFX")) {
            const CPixelImage face = Face(set, suffix);
            ASSERT_EQ(face.width, 49);
            ASSERT_EQ(face.height, 46);
            ASSERT_EQ(face.argb.size(), 49u * 46u);
            for (uint32_t p : face.argb)
                ASSERT_TRUE(p == K || p == D || p == L || p == W) << std::hex << p;
        }
}

TEST(KeyFaces, OtherNamesAreNotFoundAndLeaveTheImageAlone) {
    // The names test a set past 8, a missing or unknown suffix, the wrong case, extra characters,
    // '/' and ':' (the characters on either side of the digits), an empty name and a null pointer.
    const char* names[] = {"IDB_9U",  "IDB_1",  "IDB_1Z", "IDB_1u", "idb_1U", "IDB_1UX", "IDB_",
                           "IDB_10U", "IDB_/U", "IDB_:U", "IDB 1U", "",       "ICON",    nullptr};
    for (const char* name : names) {
        CPixelImage image;
        image.width = 3;
        image.height = 1;
        image.argb = {1, 2, 3};
        EXPECT_FALSE(FindKeyFace(name, image)) << (name ? name : "(null)");
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.argb.size(), 3u);
    }
}

// The blank down face joins the nine raised faces, since set 0 shows the same raised key in all
// four states.
TEST(KeyFaces, RaisedFrameHasRingBevelAndDiagonalCorners) {
    // The corners where the bevel colours meet, spelled out.
    const struct {
        int x, y;
        uint32_t colour;
    } spots[] = {
        {0, 0, K},   {48, 0, K},  {0, 45, K}, {48, 45, K}, {1, 0, W},  {0, 1, W},
        {47, 45, W}, {48, 44, W}, {46, 1, W}, {47, 1, D},  {45, 2, W}, {46, 2, D},
        {47, 2, D},  {1, 43, W},  {2, 43, D}, {1, 44, D},  {2, 44, D}, {47, 44, D},
        {47, 43, D}, {1, 1, W},   {2, 2, W},  {1, 42, W},  {2, 42, W}, {46, 3, D},
        {47, 3, D},  {45, 43, D}, {3, 3, L},  {45, 42, L}, {3, 42, L}, {45, 3, L},
    };
    std::vector<CPixelImage> raised;
    for (int set = 0; set <= 8; ++set)
        raised.push_back(Face(set, 'U'));
    raised.push_back(Face(0, 'D'));
    for (const CPixelImage& face : raised) {
        for (const auto& s : spots)
            EXPECT_EQ(face.At(s.x, s.y), s.colour) << s.x << "," << s.y;
        // Beyond the listed spots, every pixel off the surface must match RaisedFrame. The check
        // stops at the first mismatch.
        for (int y = 0; y <= BOTTOM; ++y)
            for (int x = 0; x <= RIGHT; ++x)
                if (!OnSurface(x, y)) {
                    ASSERT_EQ(face.At(x, y), RaisedFrame(x, y)) << x << "," << y;
                }
    }
}

TEST(KeyFaces, FocusAndDisabledFacesCopyTheUpFace) {
    for (int set = 0; set <= 8; ++set) {
        const CPixelImage up = Face(set, 'U');
        EXPECT_EQ(Face(set, 'F').argb, up.argb) << set;
        EXPECT_EQ(Face(set, 'X').argb, up.argb) << set;
    }
}

TEST(KeyFaces, BlankSetIsOneCaptionlessRaisedKey) {
    const CPixelImage up = Face(0, 'U');
    for (char suffix : std::string("DFX"))
        EXPECT_EQ(Face(0, suffix).argb, up.argb) << suffix;
    for (int y = 3; y <= 42; ++y)
        for (int x = 3; x <= 45; ++x)
            ASSERT_EQ(up.At(x, y), L) << x << "," << y;
}

// The letters' box is 28 columns by rows 8 to 21, and the digit's is 8 columns by rows 26 to 39.
// Only black or light grey may appear inside them, only light grey elsewhere, and each face needs
// some ink.
TEST(KeyFaces, CaptionInkStaysInItsBoxesOnTheSurface) {
    for (const CaptionCase& c : CAPTIONS) {
        const CPixelImage face = Face(c.set, 'U');
        const Box letters{c.letterLeft, 8, c.letterLeft + 27, 21};
        const Box digit{c.digitLeft, 26, c.digitLeft + 7, 39};
        int ink = 0;
        for (int y = 3; y <= 42; ++y)
            for (int x = 3; x <= 45; ++x) {
                const uint32_t p = face.At(x, y);
                if (letters.Holds(x, y) || digit.Holds(x, y)) {
                    ASSERT_TRUE(p == K || p == L) << c.set << ": " << x << "," << y;
                    ink += p == K;
                } else {
                    ASSERT_EQ(p, L) << c.set << ": " << x << "," << y;
                }
            }
        EXPECT_GT(ink, 0) << c.set;
    }
}

TEST(KeyFaces, CaptionStartsAtItsColumnsWithGapsBetweenLetters) {
    for (const CaptionCase& c : CAPTIONS) {
        const CPixelImage face = Face(c.set, 'U');
        // The letters are searched in rows 3 to 23 and the digit in rows 24 to 42, so each finds
        // its own ink.
        const Box letters = InkBounds(face, {3, 3, 45, 23});
        EXPECT_EQ(letters.left, c.letterLeft) << c.set;
        EXPECT_LE(letters.right, c.letterLeft + 27) << c.set;
        EXPECT_EQ(letters.top, 8) << c.set;
        EXPECT_EQ(letters.bottom, 21) << c.set;
        const Box digit = InkBounds(face, {3, 24, 45, 42});
        EXPECT_EQ(digit.left, c.digitLeft) << c.set;
        EXPECT_LE(digit.right, c.digitLeft + 7) << c.set;
        EXPECT_EQ(digit.top, 26) << c.set;
        EXPECT_EQ(digit.bottom, 39) << c.set;
        // Cell columns 8, 9, 18 and 19 fall between the three eight-pixel letters. A one-column
        // search that finds no ink returns left = x + 1.
        for (int gap : {8, 9, 18, 19}) {
            const int x = c.letterLeft + gap;
            EXPECT_GT(InkBounds(face, {x, 8, x, 21}).left, x) << c.set << ": column " << x;
        }
    }
}

// A few glyphs as they must look, read off the faces: pictures written out here, not the font's
// own data, so a change to the font or to where the faces put it shows.
TEST(KeyFaces, CaptionGlyphsLookAsDrawnHere) {
    const struct {
        int set;
        int position; // 0..2 the letters, 3 the digit
        const char* rows[GLYPH_HEIGHT];
    } glyphs[] = {
        {1, 0, {"..####..", ".######.", "###..###", "##....##", "##....##", "##....##", "##....##",
                "########", "########", "##....##", "##....##", "##....##", "##....##", "##....##"}},
        {4, 1, {"##....##", "##....##", "##...###", "##..###.", "##.###..", "#####...", "####....",
                "####....", "#####...", "##.###..", "##..###.", "##...###", "##....##", "##....##"}},
        {8, 0, {"##....##", "##....##", "##....##", "##....##", "##....##", "##....##", "##....##",
                "##....##", "##.##.##", "##.##.##", "##.##.##", "########", "###..###", "##....##"}},
        {6, 3, {"########", "########", "......##", ".....###", ".....##.", "....###.", "....##..",
                "...###..", "...##...", "...##...", "...##...", "...##...", "...##...", "...##..."}},
    };
    for (const auto& g : glyphs) {
        // Set n is at index n - 1, and the assertion catches a reordered table before the pictures
        // are compared.
        const CaptionCase& c = CAPTIONS[g.set - 1];
        ASSERT_EQ(c.set, g.set);
        const std::vector<std::string> shown = GlyphOnFace(Face(g.set, 'U'), c, g.position);
        for (int y = 0; y < GLYPH_HEIGHT; ++y)
            EXPECT_EQ(shown[static_cast<size_t>(y)], g.rows[y])
                << "set " << g.set << ", glyph " << g.position << ", row " << y;
    }
}

// Every pixel of the 36 faces, as FNV-1a checksums of their colours: a change anywhere shows.
TEST(KeyFaces, EveryFaceIsPixelForPixelTheOneReviewed) {
    // Indexed by set. Entry 0 is the same in both tables, because the blank set's down face equals
    // its up face.
    const uint64_t up[9] = {
        0xe5edd84e851b468d, 0xa480d59e2b77748d, 0xd31007705808000d,
        0x2a701a4094e0d30d, 0x9b0eaf114c46c98d, 0x67ce84cab55a668d,
        0x047d1e7aa17e66cd, 0xe141897791b2ad0d, 0xf22e36a2f546fb0d,
    };
    const uint64_t down[9] = {
        0xe5edd84e851b468d, 0xcbd05f05a5c3911d, 0x982451163a311a1d,
        0x27f6a24b07f4cc9d, 0x0e51a9772a89dc9d, 0x870a92b2698d0f9d,
        0x300d0fc23d37b65d, 0x6b6892e12e99cb1d, 0xac6f8db0a8d8831d,
    };
    for (int set = 0; set <= 8; ++set) {
        for (char suffix : std::string("UFX"))
            EXPECT_EQ(Checksum(Face(set, suffix)), up[set])
                << std::hex << "IDB_" << set << suffix << ": 0x" << Checksum(Face(set, suffix));
        EXPECT_EQ(Checksum(Face(set, 'D')), down[set])
            << std::hex << "IDB_" << set << "D: 0x" << Checksum(Face(set, 'D'));
    }
}

// The down face loses the bevel: a white outer ring and light grey inside. The raised surface's
// black pixels move one right and one down, so black at (11,8) on the up face shows at (12,9).
TEST(KeyFaces, DownFaceIsFlatWithTheCaptionOnePixelRightAndDown) {
    for (const CaptionCase& c : CAPTIONS) {
        const CPixelImage up = Face(c.set, 'U');
        const CPixelImage down = Face(c.set, 'D');
        for (int y = 0; y <= BOTTOM; ++y)
            for (int x = 0; x <= RIGHT; ++x) {
                uint32_t expected = L;
                if (x == 0 || x == RIGHT || y == 0 || y == BOTTOM)
                    expected = W;
                else if (OnSurface(x - 1, y - 1) && up.At(x - 1, y - 1) == K)
                    expected = K;
                ASSERT_EQ(down.At(x, y), expected) << c.set << ": " << x << "," << y;
            }
    }
}

// GlyphInk takes a character and a column and row in its cell. Anything outside columns 0 to 7 and
// rows 0 to 13, and any character with no glyph, gives no ink.
TEST(CaptionGlyphs, NoInkOutsideAGlyphOrForACharacterWithout) {
    EXPECT_TRUE(GlyphInk('A', 0, 7));
    EXPECT_FALSE(GlyphInk('Q', 3, 3));
    EXPECT_FALSE(GlyphInk('Z', 3, 3));
    EXPECT_FALSE(GlyphInk('\0', 3, 3));
    EXPECT_FALSE(GlyphInk('A', -1, 8));
    EXPECT_FALSE(GlyphInk('A', 8, 8));
    EXPECT_FALSE(GlyphInk('A', 0, 14));
}

// The 32 glyphs the faces show, read off the faces.
TEST(CaptionGlyphs, StrokesAreTwoPixelsThickAndFillTheHeight) {
    std::set<std::vector<std::string>> seen;
    for (const CaptionCase& c : CAPTIONS) {
        const CPixelImage face = Face(c.set, 'U');
        for (int position = 0; position < 4; ++position) {
            const std::vector<std::string> rows = GlyphOnFace(face, c, position);
            const char shows = position < 3 ? c.letters[position] : c.digit;
            // Positions outside the cell count as no ink, so squares at the edges are tested only
            // inside the cell.
            auto ink = [&](int x, int y) {
                return x >= 0 && x < GLYPH_WIDTH && y >= 0 && y < GLYPH_HEIGHT &&
                       rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
            };
            bool top = false, bottom = false;
            for (int y = 0; y < GLYPH_HEIGHT; ++y)
                for (int x = 0; x < GLYPH_WIDTH; ++x) {
                    if (!ink(x, y))
                        continue;
                    top |= y == 0;
                    bottom |= y == GLYPH_HEIGHT - 1;
                    // Every ink pixel lies in some solid 2 x 2 square: no hairlines, no lone
                    // pixels.
                    bool inSquare = false;
                    // The four 2 by 2 squares that contain the pixel, with their top-left corners
                    // at offsets -1 and 0.
                    for (int dy = -1; dy <= 0; ++dy)
                        for (int dx = -1; dx <= 0; ++dx)
                            inSquare |= ink(x + dx, y + dy) && ink(x + dx + 1, y + dy) &&
                                        ink(x + dx, y + dy + 1) && ink(x + dx + 1, y + dy + 1);
                    EXPECT_TRUE(inSquare) << shows << " at " << x << "," << y;
                }
            // Every glyph reaches both the first and the last row. The set check then makes all
            // eight-set, four-position glyphs (32 in all) differ from each other.
            EXPECT_TRUE(top && bottom) << shows;
            EXPECT_TRUE(seen.insert(rows).second) << shows << " looks like another glyph";
        }
    }
    EXPECT_EQ(seen.size(), 32u);
}

TEST(ProgramIcon, IsAThirtyTwoPixelTelephoneInFourGreysOnTransparency) {
    CPixelImage icon;
    ASSERT_TRUE(FindProgramIcon("ICON", icon));
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    ASSERT_EQ(icon.argb.size(), 32u * 32u);
    std::set<uint32_t> colours(icon.argb.begin(), icon.argb.end());
    // Exactly transparent black plus the four greys, with all four corners transparent.
    EXPECT_EQ(colours, (std::set<uint32_t>{0x00000000, K, D, L, W}));
    for (int x : {0, 31})
        for (int y : {0, 31})
            EXPECT_EQ(icon.At(x, y), 0u) << x << "," << y;
}

// A name other than "ICON" fails and leaves the default image, with width 0 and no pixels.
TEST(ProgramIcon, OnlyTheNameIconIsFound) {
    for (const char* name :
         {"icon", "ICON1", "ICO", "", "IDB_1U", static_cast<const char*>(nullptr)}) {
        CPixelImage image;
        EXPECT_FALSE(FindProgramIcon(name, image)) << (name ? name : "(null)");
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.argb.empty());
    }
}
