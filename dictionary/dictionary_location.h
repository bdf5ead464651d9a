// Where the dictionary is read and saved: beside the game, or in the player's own data folder.
#pragma once

#include <string>

struct DictionaryLocation {
    std::string readPath;   // the file Load reads
    std::string saveFolder; // where Save writes, ending in '/'; empty when there is no such place
    std::string savePath;   // the file Save replaces; empty with saveFolder
    bool inPlayerFolder = false; // saveFolder is the player's data folder, made by the first save
    // The home folder the data folder lies in, which a save never makes: a home that does not
    // exist is told, not made. Empty when the data folder comes from XDG_DATA_HOME, whose
    // missing folders a save makes as the base directory rules ask.
    std::string home;
};

// Zintok's folder in the player's data home, ending in '/': $XDG_DATA_HOME/zintok/, else
// $HOME/.local/share/zintok/ (a variable that is unset, null, empty or relative does not count);
// empty when neither gives an absolute path.
std::string PlayerDataFolder(const char* xdgDataHome, const char* home);

// The choice itself. appFolder is the executable's folder, ending in '/'. When that folder is the
// player's to rewrite, the dictionary stays there. Otherwise saves go to the player's data folder,
// and Load reads the player's file when anything lies at its name (so a broken one is reported,
// never silently shadowed by the shipped list and then overwritten), else the shipped list.
DictionaryLocation ChooseDictionaryLocation(const std::string& appFolder,
                                            const std::string& fileName, bool appFolderIsPlayers,
                                            const char* xdgDataHome, const char* home);

// Whether this user may rewrite the dictionary in the folder as Save does: create and rename
// files there, and, when the dictionary exists, write it (one made read-only is not ours to
// replace, though the folder would let the rename through).
bool CanRewriteDictionaryIn(const std::string& folder, const std::string& fileName);
// Whether the file is read-only: this user may not write it, or no one may (no write bit at all),
// which holds for root too, whose rights would otherwise pass over the bits.
bool IsReadOnlyFile(const std::string& path);

// The home folder: $HOME when it is an absolute path, else the user's entry in the system's user
// list; empty when neither tells one.
std::string HomeFolder();

// The choice for this process: its environment, its rights on appFolder, and how it was built.
DictionaryLocation LocateDictionary(const std::string& appFolder, const std::string& fileName);

// Writes the folder's entries (names made, renamed, removed) to the disk; "" is the current
// folder. False with errno set.
bool SyncFolder(const std::string& folder);
// Makes the player's data folder before a save, each missing part private to the player (0700),
// and leaves folders that exist as they are; each new folder's name is synced to the disk. The
// game's own folder and the home folder are never made. 0 when the save folder is there to
// write into, else the errno value, with the folder it concerns in failedAt.
int MakeSaveFolder(const DictionaryLocation& location, std::string& failedAt);
