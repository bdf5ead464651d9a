// Block capitals and digits for the key captions: 8 x 14 pixels, strokes two pixels thick.
#pragma once

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 14;

// True when the glyph of c has ink at (x, y), x and y counted from its top-left; false outside
// the glyph or for a character without one. Glyphs exist for A-P, R-Y and 2-9: the letters and
// digits that the keys show.
bool GlyphInk(char c, int x, int y);
