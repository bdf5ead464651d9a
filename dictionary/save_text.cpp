// What the player is told of a save that failed: the box's text, in the program's words.
#include "dictionary/save_text.h"

#include <sys/stat.h>

#include <cerrno>

#include "dictionary/dictionary_strings.h"
#include "dictionary/file_steps.h"
#include "platform/afxwin.h"

namespace {
// A folder is named as the player writes it: "/home/ann/data", not "/home/ann/data/".
CString Shown(CString path) {
    // Trailing slashes go but a lone "/" stays, as the loop stops at one character:
    // "/home/ann/data//" becomes "/home/ann/data", and "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Loads the resource text for id and formats it with the shown path as its one argument.
CString WithPath(unsigned id, const CString& path) {
    CString text;
    FormatString(text, LoadString(id).c_str(), Shown(path).c_str());
    return text;
}

// The cause of a failed step, in the player's words; never the system's own wording.
CString DescribeCause(int error, const CString& file) {
    // Causes tied to one file name that file; causes of the disk, memory or network as a whole are
    // generic. ETIMEDOUT counts as a network failure here, while a lock wait's timeout is worded
    // by SaveFailureText itself.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return LoadString(IDS_CAUSE_DISK_FULL);
    case EFBIG:
        return LoadString(IDS_CAUSE_TOO_LARGE);
    case EROFS:
        return LoadString(IDS_CAUSE_READ_ONLY);
    case EIO:
        return LoadString(IDS_CAUSE_DISK_ERROR);
    case EACCES:
    case EPERM:
        return WithPath(IDS_CAUSE_NO_PERMISSION, file);
    case EISDIR:
        return WithPath(IDS_CAUSE_IS_FOLDER, file);
    case ENOTDIR:
        return WithPath(IDS_CAUSE_NOT_FOLDER, file);
    case ENOENT:
        return WithPath(IDS_CAUSE_MISSING, file);
    case EXDEV:
    case EBUSY:
        return WithPath(IDS_CAUSE_MOUNTED, file);
    case ELOOP:
        return WithPath(IDS_CAUSE_LINK_LOOP, file);
    case ENAMETOOLONG:
        return LoadString(IDS_CAUSE_NAME_TOO_LONG);
    case EMFILE:
    case ENFILE:
        return LoadString(IDS_CAUSE_TOO_MANY_FILES);
    case ENOMEM:
        return LoadString(IDS_CAUSE_NO_MEMORY);
    case ESTALE:
        return LoadString(IDS_CAUSE_STALE);
    case ETIMEDOUT:
    case ENOLINK:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ECONNABORTED:
    case ENOTCONN:
    case EREMOTEIO:
        return LoadString(IDS_CAUSE_NETWORK);
    case ETXTBSY:
        return WithPath(IDS_CAUSE_IN_USE, file);
    case EINVAL:
    case ENXIO:
    case ENODEV:
        return WithPath(IDS_CAUSE_NOT_PLAIN_FILE, file);
    // Any other errno is shown only as its number, formatted into the generic cause text.
    default: {
        CString cause;
        FormatString(cause, LoadString(IDS_CAUSE_OTHER).c_str(), error);
        return cause;
    }
    }
}

// stat follows links, and any failure, not only ENOENT, counts as the file not being there.
bool Exists(const CString& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}
} // namespace

// The head depends on the kind. NoHome stands alone. NotLasting gives the save path with its
// cause. Every other kind says the save failed, gives a cause and says whether the file is
// unchanged or was never made. Notes on kept words, the lock file and what to do next are then
// appended, each after two spaces.
CString SaveFailureText(const SaveFailure& failure, const CString& savePath, int waitedSeconds) {
    CString text;
    if (failure.kind == SaveFailure::Kind::NoHome) {
        text = LoadString(IDS_NO_HOME);
    } else if (failure.kind == SaveFailure::Kind::NotLasting) {
        FormatString(text, LoadString(IDS_SAVED_NOT_LASTING).c_str(), savePath.c_str(),
                     DescribeCause(failure.error, failure.file).c_str());
    } else {
        CString cause;
        // A lock timeout's cause is the wait in seconds, not an errno; a read-only file names its
        // file; every other kind goes through DescribeCause.
        if (failure.kind == SaveFailure::Kind::LockTimeout)
            FormatString(cause, LoadString(IDS_CAUSE_ANOTHER_COPY).c_str(), waitedSeconds);
        else if (failure.kind == SaveFailure::Kind::ReadOnlyFile)
            cause = WithPath(IDS_CAUSE_FILE_READ_ONLY, failure.file);
        else
            cause = DescribeCause(failure.error, failure.file);
        FormatString(text, LoadString(IDS_CANT_SAVE_DICT).c_str(), savePath.c_str(), cause.c_str());
        // "Unchanged" only of a file that is there.
        text += "  " + LoadString(Exists(savePath) ? IDS_FILE_UNCHANGED : IDS_FILE_NOT_MADE);
    }
    // The kept-aside note is added for any kind, NoHome included, whenever a file name was given.
    if (!failure.kept.empty()) {
        CString kept;
        FormatString(kept, LoadString(IDS_NEW_WORDS_KEPT).c_str(), failure.kept.c_str());
        text += "  " + kept;
    }
    // The hint to delete the lock file comes only with a lock timeout and only when a lock file
    // was named, that is where the file system had no flock.
    if (failure.kind == SaveFailure::Kind::LockTimeout && !failure.lockFile.empty()) {
        CString hint;
        FormatString(hint, LoadString(IDS_DELETE_LOCK_FILE).c_str(), failure.lockFile.c_str());
        text += "  " + hint;
    }
    // NotLasting offers retry or close; every other kind offers retry or cancel.
    text += "  " + LoadString(failure.kind == SaveFailure::Kind::NotLasting ? IDS_RETRY_OR_CLOSE
                                                                            : IDS_RETRY_OR_CANCEL);
    return text;
}
