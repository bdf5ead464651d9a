// The help connection's requests: the lines the game sends the help viewer, and how they read.
#include "helpchannel/request.h"

#include <vector>

namespace help_channel {

namespace {

// Six digits keep a magnitude at most 999999, so the sum in ParseNumber never overflows an int.
constexpr std::size_t kMaxDigits = 6;
constexpr std::size_t kMaxHandle = 255;

// Both sides must be positive; a zero or negative width or height means no area.
bool HasArea(const Rect& r) {
    return r.width > 0 && r.height > 0;
}

// Gives "frame=10,20,300,200 " with a trailing space, which ends the field before the next one or
// the path.
std::string Field(const char* name, const Rect& r) {
    return std::string(name) + '=' + std::to_string(r.left) + ',' + std::to_string(r.top) + ',' +
           std::to_string(r.width) + ',' + std::to_string(r.height) + ' ';
}

// An integer of at most kMaxDigits digits, with an optional minus sign and nothing else.
bool ParseNumber(const std::string& text, int& value) {
    // "" and "-" both leave zero digits and fail. For "-12" the loop starts at index 1 and gives
    // -12. "+5" fails because '+' is not a digit.
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t digits = text.size() - (negative ? 1 : 0);
    if (digits < 1 || digits > kMaxDigits)
        return false;
    int magnitude = 0;
    for (std::size_t i = text.size() - digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// Each comma opens a new part, so "1,2,3" gives three parts and "1,2,3,4," five; either count
// fails, and an empty part fails ParseNumber. "10,20,300,200" passes only because its width and
// height are positive.
bool ParseRect(const std::string& text, Rect& rect) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    int v[4];
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!ParseNumber(parts[static_cast<std::size_t>(i)], v[i]))
            return false;
    }
    rect = Rect{v[0], v[1], v[2], v[3]};
    return HasArea(rect);
}

} // namespace

// Only '!' to '~' pass, '=' excepted. Bytes of 0x80 and up fail whether char is signed (negative,
// so <= ' ') or unsigned (> '~').
bool IsParentHandle(const std::string& handle) {
    if (handle.empty() || handle.size() > kMaxHandle)
        return false;
    for (const char c : handle) {
        if (c <= ' ' || c > '~' || c == '=')
            return false;
    }
    return true;
}

// A keep without area or an invalid parent handle is dropped silently, not refused. The length
// test counts the newline, so a 4096-byte line passes.
std::string ShowRequest(const std::string& path, const OwnerPlace* owner) {
    std::string fields;
    if (owner != nullptr && HasArea(owner->frame)) {
        fields = Field("frame", owner->frame) +
                 (HasArea(owner->keep) ? Field("keep", owner->keep) : "") +
                 (IsParentHandle(owner->parent) ? "parent=" + owner->parent + ' ' : "");
    }
    const std::string line = "SHOW " + fields + path + '\n';
    if (path.find('\n') != std::string::npos || line.size() > kMaxLineBytes)
        return {};
    return line;
}

// Fields are peeled from the front while rest does not start with '/'. A token is a field only
// when it has an '=' that is not first and comes before the first space. "frame=0,0,800,600 /x"
// gives the field and then the path "/x". "abc" has no space, so it is taken as the path.
bool ParseShowArgument(const std::string& argument, ShowArgument& request, std::string& error) {
    request = {};
    bool frame = false, keep = false, parent = false;
    std::string rest = argument;
    while (rest.empty() || rest[0] != '/') {
        const std::size_t space = rest.find(' ');
        const std::size_t equals = rest.find('=');
        if (space == std::string::npos || equals == std::string::npos || equals == 0 ||
            equals > space)
            break; // not a field: the path
        const std::string name = rest.substr(0, equals);
        const std::string value = rest.substr(equals + 1, space - equals - 1);
        rest = rest.substr(space + 1);
        // Set beforehand so that every refusal in the field branches reports "malformed <name>".
        error = "malformed " + name;
        if (name == "parent") {
            if (parent || !IsParentHandle(value))
                return false;
            parent = true;
            request.owner.parent = value;
        } else if (name == "frame" || name == "keep") {
            // seen aliases the frame or keep flag, so a second frame or keep is refused as
            // malformed.
            bool& seen = name == "frame" ? frame : keep;
            if (seen ||
                !ParseRect(value, name == "frame" ? request.owner.frame : request.owner.keep))
                return false;
            seen = true;
        } else {
            error = "unknown field";
            return false;
        }
    }
    // For example "" or "frame=1,1,2,2 ", where a space ends the last field and nothing follows.
    if (rest.empty()) {
        error = "missing path";
        return false;
    }
    // When both keep and parent lack a frame, keep is the one named.
    if ((keep || parent) && !frame) {
        error = keep ? "malformed keep" : "malformed parent";
        return false;
    }
    error.clear();
    request.path = rest;
    request.hasOwner = frame;
    if (!frame)
        request.owner = {};
    return true;
}

} // namespace help_channel
