// Where the window asking for help lies, as the help request tells it to the help viewer.
#pragma once

#include <string>

// A rectangle on the screen in device pixels.
struct HelpRect {
    int left;
    int top;
    int width;
    int height;
};

// The window's frame, and the part the player works in (width 0 for none), which the viewer
// leaves uncovered when the screen has no room beside the window.
struct HelpOwnerPlace {
    HelpRect frame;
    HelpRect keep;
};

// The request's fields before the path: "frame=L,T,W,H keep=L,T,W,H ", keep only when it has an
// area; nothing when the frame has none.
std::string HelpPlaceFields(const HelpOwnerPlace& owner);
