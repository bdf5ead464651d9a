// The help connection's requests: the lines the game sends the help viewer, and how they read.
#pragma once

#include <cstddef>
#include <string>

namespace help_channel {

// One request a line, each answered by one line, "OK ..." or "ERR <reason>":
//   SHOW [fields ]<absolute path>  show the help file's contents; the connection holds the viewer
//   OPEN [fields ]<absolute path>  the same, and the viewer's window holds it until it is closed
//   RELEASE                        the connection no longer holds the viewer
//   STATUS                         "OK pid=<pid> holders=<n> shown=<0|1> file=<path>"
// A connection that closes counts as released.

// Longest request or answer line, its newline included. Longer lines are refused.
constexpr std::size_t kMaxLineBytes = 4096;

// A rectangle on the screen in device pixels.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where the asking window lies: its frame; the part the player works in (no area for none), which
// the viewer leaves uncovered when the screen has no room beside the window; and on a Wayland
// desktop, where programs cannot place their windows, the handle under which the compositor knows
// the window (xdg-foreign; empty for none), so that the viewer is tied to it.
struct OwnerPlace {
    Rect frame;
    Rect keep;
    std::string parent;
};

// The fields, before the path:  frame=L,T,W,H [keep=L,T,W,H] [parent=HANDLE]
// in any order, each at most once, keep and parent only with frame. Numbers have at most six
// digits and a frame or keep an area; a handle is 1 to 255 visible ASCII characters but '='.
bool IsParentHandle(const std::string& handle);

// The SHOW line for the file, with the owner's fields when it has a frame with an area (nullptr:
// none), newline included; empty when the path holds a newline or the line would be too long.
std::string ShowRequest(const std::string& path, const OwnerPlace* owner);

// The argument of SHOW and OPEN, read back. A path begins with '/', so a field is never taken for
// a path; whatever does not look like a field is the path, for the viewer to check.
struct ShowArgument {
    std::string path;
    bool hasOwner = false;
    OwnerPlace owner;
};
// False, with the reason, when a field is malformed, unknown or repeated, or the path is missing.
bool ParseShowArgument(const std::string& argument, ShowArgument& request, std::string& error);

} // namespace help_channel
