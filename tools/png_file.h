// PNG files for the generators, written by the toolkit's image writer.
#pragma once

#include <string>

#include "platform/afxres.h"

// Writes the picture, transparency kept; false when the file cannot be written whole.
bool WritePng(const std::string& path, const CPixelImage& image);
