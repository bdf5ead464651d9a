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
// leaves uncovered when the screen has no room beside the window; on a Wayland desktop, where
// programs cannot place their windows, the handle under which the compositor knows the window
// (xdg-foreign; empty for none), so the viewer is tied to it.
struct HelpOwnerPlace {
    HelpRect frame;
    HelpRect keep;
    std::string parent;
};

// True when handle can go in a request: 1 to 255 visible ASCII characters other than '='.
bool IsHelpParentHandle(const std::string& handle);

// The request's fields before the path: "frame=L,T,W,H keep=L,T,W,H parent=HANDLE ", keep only
// when it has an area, parent only when it is a handle; nothing when the frame has no area.
std::string HelpPlaceFields(const HelpOwnerPlace& owner);
