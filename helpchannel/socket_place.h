// Where the help viewer and its clients meet: a socket in the user's private runtime directory.
#pragma once

#include <string>

namespace help_channel {

// The user's private runtime directory: $XDG_RUNTIME_DIR when it is private, else a directory
// "zintok-<uid>" with mode 0700 made in $TMPDIR (or /tmp). False, with the reason, when no safe
// directory can be had: for example when that name is taken by a link or by another user.
bool PrivateRuntimeDirectory(std::string& dir, std::string& error);

// The full path of the viewer's socket in the private runtime directory. One viewer serves one
// user on one display: the name carries $WAYLAND_DISPLAY and $DISPLAY, so a program on another
// display (a second session, a remote desktop) starts a viewer of its own that appears there.
bool DefaultSocketPath(std::string& path, std::string& error);

// The socket to use: the requested path, or the default one when none is requested; either way
// it must be absolute and lie in a private directory of this user. False, with the reason, when
// no safe socket can be had.
bool ResolveSocketPath(const std::string& requested, std::string& path, std::string& error);

// True when the process at the other end of the connected local socket fd runs as this user.
bool PeerIsThisUser(int fd);

} // namespace help_channel
