// The 36 key-face bitmaps "IDB_0U" .. "IDB_8X", drawn on request.
#pragma once

#include "platform/afxres.h"

constexpr int KEY_FACE_WIDTH = 49;
constexpr int KEY_FACE_HEIGHT = 46;

// The face colours, opaque 0xAARRGGBB.
constexpr uint32_t FACE_BLACK = 0xFF000000;
constexpr uint32_t FACE_DARK_GREY = 0xFF808080;
constexpr uint32_t FACE_LIGHT_GREY = 0xFFC0C0C0;
constexpr uint32_t FACE_WHITE = 0xFFFFFFFF;

// Fills out with the face named "IDB_" + set digit 0..8 + one of "U", "D", "F", "X" (up, down,
// focus, disabled) and returns true; returns false and leaves out alone for any other name.
bool FindKeyFace(const char* name, CPixelImage& out);
