// PNG files for the generators: RGBA pixels, stored without compression.
#pragma once

#include <string>

#include "platform/afxresource.h"

// Writes the picture, transparency kept; false when the file cannot be written whole.
bool WritePng(const std::string& path, const CPixelImage& image);
