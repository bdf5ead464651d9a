// Where the dictionary is read and saved: beside the game, or in the player's own data folder.
#include "dictionary/dictionary_location.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {
// A package installed for every user of the machine is never one player's to rewrite, not even
// root's: its files belong to the package manager, which replaces them at the next upgrade.
#if defined(ZINTOK_SYSTEM_INSTALL) && ZINTOK_SYSTEM_INSTALL
constexpr bool kSystemInstall = true;
#else
constexpr bool kSystemInstall = false;
#endif

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// With the effective ids, which the save's own open and rename are checked against.
bool Allowed(const std::string& path, int mode) {
    return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// A new folder's name lies in its parent: synced there, it survives a power failure.
bool SyncParentOf(const std::string& folder) {
    const size_t slash = folder.find_last_of('/');
    return SyncFolder(slash == 0 ? "/" : folder.substr(0, slash));
}
} // namespace

bool SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL; // EINVAL: a folder that cannot sync
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

std::string PlayerDataFolder(const char* xdgDataHome, const char* home) {
    if (IsAbsolute(xdgDataHome))
        return WithoutTrailingSlashes(xdgDataHome) + "/zintok/";
    if (IsAbsolute(home))
        return WithoutTrailingSlashes(home) + "/.local/share/zintok/";
    return std::string();
}

DictionaryLocation ChooseDictionaryLocation(const std::string& appFolder,
                                            const std::string& fileName, bool appFolderIsPlayers,
                                            const char* xdgDataHome, const char* home) {
    DictionaryLocation location;
    const std::string shipped = appFolder + fileName;
    if (appFolderIsPlayers) {
        location.readPath = shipped;
        location.saveFolder = appFolder;
        location.savePath = shipped;
        return location;
    }
    location.inPlayerFolder = true;
    location.saveFolder = PlayerDataFolder(xdgDataHome, home);
    if (!IsAbsolute(xdgDataHome) && IsAbsolute(home))
        location.home = WithoutTrailingSlashes(home);
    if (!location.saveFolder.empty())
        location.savePath = location.saveFolder + fileName;
    const bool playersOwn = !location.savePath.empty() && Exists(location.savePath);
    location.readPath = playersOwn ? location.savePath : shipped;
    return location;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    return (info.st_mode & 0222) == 0 || !Allowed(path, W_OK);
}

bool CanRewriteDictionaryIn(const std::string& folder, const std::string& fileName) {
    if (!Allowed(folder, W_OK | X_OK))
        return false;
    const std::string dictionary = folder + fileName;
    return !IsReadOnlyFile(dictionary); // a file that is not there is not read-only
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
        return home;
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && IsAbsolute(entry->pw_dir))
        return entry->pw_dir;
    return std::string();
}

DictionaryLocation LocateDictionary(const std::string& appFolder, const std::string& fileName) {
    const bool players = !kSystemInstall && CanRewriteDictionaryIn(appFolder, fileName);
    const std::string home = HomeFolder();
    return ChooseDictionaryLocation(appFolder, fileName, players, std::getenv("XDG_DATA_HOME"),
                                    home.empty() ? nullptr : home.c_str());
}

int MakeSaveFolder(const DictionaryLocation& location, std::string& failedAt) {
    const std::string& folder = location.saveFolder;
    failedAt = WithoutTrailingSlashes(folder);
    if (folder.empty())
        return ENOENT;
    if (location.inPlayerFolder) {
        // Made below the home folder only: a home that is missing is not ours to invent.
        size_t from = 1;
        if (!location.home.empty() &&
            folder.compare(0, location.home.size() + 1, location.home + "/") == 0) {
            if (!IsFolder(location.home)) {
                failedAt = location.home;
                return Exists(location.home) ? ENOTDIR : ENOENT;
            }
            from = location.home.size() + 1;
        }
        for (size_t slash = folder.find('/', from); slash != std::string::npos;
             slash = folder.find('/', slash + 1)) {
            const std::string part = folder.substr(0, slash);
            if (mkdir(part.c_str(), 0700) == 0) {
                if (!SyncParentOf(part)) {
                    failedAt = part;
                    return errno;
                }
                continue;
            }
            if (errno != EEXIST) {
                const int error = errno;
                // Without the right to make it, it is the folder above that cannot be changed.
                const bool refused = error == EACCES || error == EPERM || error == EROFS;
                failedAt =
                    refused ? part.substr(0, std::max<size_t>(part.find_last_of('/'), 1)) : part;
                return error;
            }
            if (!IsFolder(part)) {
                failedAt = part;
                return ENOTDIR;
            }
        }
    }
    if (!IsFolder(folder))
        return Exists(WithoutTrailingSlashes(folder)) ? ENOTDIR : ENOENT;
    return 0;
}
