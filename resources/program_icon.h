// The program icon "ICON": a desk telephone, 32 x 32 pixels.
#pragma once

#include "platform/afxres.h"

constexpr int PROGRAM_ICON_SIZE = 32;

// Fills out with the icon and returns true for the name "ICON"; false, out untouched, otherwise.
bool FindProgramIcon(const char* name, CPixelImage& out);

// The colour of one character of an icon map: K black, D dark grey, L light grey, W white, any
// other character transparent.
uint32_t IconPixelOf(char c);
