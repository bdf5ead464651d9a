// Where the help viewer and its clients meet: a socket in the user's private runtime directory.
#include "helpchannel/socket_place.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace help_channel {

namespace {

// The start of the socket's file name inside the runtime directory; the display follows it.
constexpr const char* kSocketName = "zintok-help";

// True when path is a real directory (not a link) owned by this user that no one else may use.
bool IsPrivateDirectory(const std::string& path, std::string& error) {
    struct stat st {};
    if (path.empty() || path[0] != '/') {
        error = "not an absolute path: " + path;
        return false;
    }
    if (lstat(path.c_str(), &st) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = path + " is not a directory";
        return false;
    }
    if (st.st_uid != geteuid()) {
        error = path + " belongs to another user";
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        error = path + " is open to other users";
        return false;
    }
    return true;
}

} // namespace

bool PrivateRuntimeDirectory(std::string& dir, std::string& error) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    std::string ignored;
    if (xdg != nullptr && IsPrivateDirectory(xdg, ignored)) {
        dir = xdg;
        return true;
    }
    // No usable runtime directory: make our own, and trust it only if it is still ours afterwards.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    const std::string fallback = base + "/zintok-" + std::to_string(geteuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        error = fallback + ": " + std::strerror(errno);
        return false;
    }
    if (!IsPrivateDirectory(fallback, error)) {
        return false;
    }
    dir = fallback;
    return true;
}

namespace {

// The display's name as part of a file name: no separators, nothing a shell would trip on, and
// short enough that the whole path fits a local socket address.
std::string DisplayPart(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') {
        return {};
    }
    constexpr std::size_t kLongest = 40;
    std::string part = "-";
    for (const char* p = value; *p != '\0' && part.size() <= kLongest; ++p) {
        const char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == ':' || c == '-';
        part += plain ? c : '_';
    }
    return part;
}

} // namespace

bool DefaultSocketPath(std::string& path, std::string& error) {
    std::string dir;
    if (!PrivateRuntimeDirectory(dir, error)) {
        return false;
    }
    if (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    path = dir + "/" + kSocketName + DisplayPart("WAYLAND_DISPLAY") + DisplayPart("DISPLAY");
    return true;
}

bool ResolveSocketPath(const std::string& requested, std::string& path, std::string& error) {
    if (requested.empty()) {
        if (!DefaultSocketPath(path, error)) {
            return false;
        }
    } else {
        path = requested;
    }
    const std::size_t slash = path.find_last_of('/');
    if (path.empty() || path[0] != '/' || slash + 1 == path.size()) {
        error = "not an absolute socket path: " + path;
        return false;
    }
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    if (!IsPrivateDirectory(dir, error)) {
        error = "unsafe socket place " + path + ": " + error;
        return false;
    }
    return true;
}

bool PeerIsThisUser(int fd) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == geteuid();
}

} // namespace help_channel
