// How the platform finds the program's resources: strings, bitmaps, icons and dialog templates.
#pragma once

#include <vector>

#include "base/basic_types.h"

// A picture as 32-bit 0xAARRGGBB pixels, row by row from the top-left; alpha 0 is transparent.
struct CPixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;

    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y * width + x)]; }
};

// One control of a dialog template; positions and sizes in dialog units.
enum class ControlKind { GroupBox, Label, PushButton, OwnerDrawButton, Icon };
struct DLGITEMTEMPLATE {
    ControlKind kind;
    int id; // -1: never addressed
    int x, y, cx, cy;
    const char* text; // for an icon: the icon resource's name
    DWORD style;
};

struct DLGTEMPLATE {
    const char* caption;
    const char* fontName;
    int fontPointSize;
    int x, y, cx, cy;
    DWORD style;
    const DLGITEMTEMPLATE* items;
    int itemCount;
};

// The program registers its resources once, before the framework starts.
struct AFX_RESOURCES {
    const char* (*findString)(UINT id);                   // nullptr when there is none
    bool (*findBitmap)(const char* name, CPixelImage& out); // e.g. "IDB_3U"
    bool (*findIcon)(const char* name, CPixelImage& out);   // e.g. "ICON"
    const DLGTEMPLATE* (*findDialog)(UINT id);
    // Optional: what a picture shows, in words for screen readers: a bitmap ("IDB_3U") or an
    // icon ("ICON"). nullptr, or a null answer, when the picture has no words.
    const char* (*describeImage)(const char* name) = nullptr;
    // Optional: the string that tells the player a handler ran out of memory; 0 for none.
    UINT outOfMemoryString = 0;
    // Optional: how screen readers should say a label's text where it does not say itself
    // ("?" -> "no letter chosen"). nullptr, or a null answer, to say the text as it stands.
    const char* (*describeText)(const char* text) = nullptr;
};
void AfxSetResources(const AFX_RESOURCES& resources);
const AFX_RESOURCES& AfxGetResources();

// The string with this id, or an empty string.
CString LoadString(UINT id);
// The words for the picture with this name, or an empty string.
CString AfxDescribeImage(const char* name);
// A label's text as screen readers should say it: the resources' words for it, or the text.
CString AfxDescribeText(const char* text);
