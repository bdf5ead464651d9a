// Where the dictionary is read and saved: beside the game, or in the player's own data folder.
#include "dictionary/dictionary_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
} // namespace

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
    if (!location.saveFolder.empty())
        location.savePath = location.saveFolder + fileName;
    const bool playersOwn = !location.savePath.empty() && Exists(location.savePath);
    location.readPath = playersOwn ? location.savePath : shipped;
    return location;
}

bool CanRewriteDictionaryIn(const std::string& folder, const std::string& fileName) {
    if (!Allowed(folder, W_OK | X_OK))
        return false;
    const std::string dictionary = folder + fileName;
    return !Allowed(dictionary, F_OK) || Allowed(dictionary, W_OK);
}

DictionaryLocation LocateDictionary(const std::string& appFolder, const std::string& fileName) {
    const bool players = !kSystemInstall && CanRewriteDictionaryIn(appFolder, fileName);
    return ChooseDictionaryLocation(appFolder, fileName, players, std::getenv("XDG_DATA_HOME"),
                                    std::getenv("HOME"));
}

bool MakeSaveFolder(const DictionaryLocation& location) {
    const std::string& folder = location.saveFolder;
    if (folder.empty())
        return false;
    if (location.inPlayerFolder) {
        for (size_t slash = folder.find('/', 1); slash != std::string::npos;
             slash = folder.find('/', slash + 1)) {
            const std::string part = folder.substr(0, slash);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return IsFolder(folder);
}
