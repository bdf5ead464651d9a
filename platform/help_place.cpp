// Where the window asking for help lies, as the help request tells it to the help viewer.
#include "platform/help_place.h"

namespace {

// Negative sizes count as no area too, just as zero does.
bool HasArea(const HelpRect& r) {
    return r.width > 0 && r.height > 0;
}

// For example frame {10, 20, 640, 480} gives "frame=10,20,640,480 "; the trailing space separates
// it from the next field.
std::string Field(const char* name, const HelpRect& r) {
    return std::string(name) + '=' + std::to_string(r.left) + ',' + std::to_string(r.top) + ',' +
           std::to_string(r.width) + ',' + std::to_string(r.height) + ' ';
}

} // namespace

bool IsHelpParentHandle(const std::string& handle) {
    if (handle.empty() || handle.size() > 255) {
        return false;
    }
    for (char c : handle) {
        // Space, control characters and '=' are refused; a byte above 0x7F fails whether char is
        // signed (below ' ') or unsigned (above '~').
        if (c <= ' ' || c > '~' || c == '=') {
            return false;
        }
    }
    return true;
}

std::string HelpPlaceFields(const HelpOwnerPlace& owner) {
    if (!HasArea(owner.frame)) {
        return {};
    }
    return Field("frame", owner.frame) + (HasArea(owner.keep) ? Field("keep", owner.keep) : "") +
           (IsHelpParentHandle(owner.parent) ? "parent=" + owner.parent + ' ' : "");
}
