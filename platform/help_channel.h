// Where the help viewer and its clients meet: a socket in the user's private runtime directory.
#pragma once

#include <cstddef>
#include <string>

namespace help_channel {

// Longest request or reply line, its newline included. Longer lines are refused.
constexpr std::size_t kMaxLineBytes = 4096;

// The socket's file name inside the runtime directory.
constexpr const char* kSocketName = "zintok-help";

// True when path is a real directory (not a link) owned by this user that no one else may use.
bool IsPrivateDirectory(const std::string& path, std::string& error);

// The user's private runtime directory: $XDG_RUNTIME_DIR when it is private, else a directory
// "zintok-<uid>" with mode 0700 made in $TMPDIR (or /tmp). False, with the reason, when no safe
// directory can be had: for example when that name is taken by a link or by another user.
bool PrivateRuntimeDirectory(std::string& dir, std::string& error);

// The full path of the viewer's socket in the private runtime directory.
bool DefaultSocketPath(std::string& path, std::string& error);

// True when the process at the other end of the connected local socket fd runs as this user.
bool PeerIsThisUser(int fd);

} // namespace help_channel
