// Words a save kept aside because it could not put them in place: the files that hold them, and
// how a later save takes them back in.
#include "dictionary/kept_words.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dictionary/file_steps.h"
#include "dictionary/word_rule.h"

namespace {
// Kept files hold a dictionary; one far larger is not one of ours.
constexpr off_t kLargestKeptFile = off_t{256} << 20;

// The whole file, or false.
bool ReadWhole(KeptFile& file, CString& bytes) {
    const int fd = open(file.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool whole = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestKeptFile;
    if (whole) {
        file.identity = IdentityOf(info);
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (whole && done < bytes.size()) {
            const ssize_t n = read(fd, &bytes[done], bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            whole = n > 0;
            done += n > 0 ? static_cast<size_t>(n) : 0;
        }
    }
    close(fd);
    return whole;
}
} // namespace

std::vector<KeptFile> FindKeptFiles(const CString& folder, const CString& stem) {
    std::vector<KeptFile> files;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return files;
    while (const dirent* entry = readdir(dir)) {
        const CString name = entry->d_name;
        if (name != stem && name.compare(0, stem.size() + 1, stem + ".") != 0)
            continue;
        struct stat info {};
        const CString path = folder + name;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            KeptFile file;
            file.path = path;
            files.push_back(file);
        }
    }
    closedir(dir);
    return files;
}

void FoldKeptWords(CWordDictionary& store, std::vector<KeptFile>& files) {
    for (auto file = files.begin(); file != files.end();) {
        CString bytes;
        if (!ReadWhole(*file, bytes)) {
            file = files.erase(file); // not taken in, so it stays where it is
            continue;
        }
        size_t at = 0;
        for (size_t end; (end = bytes.find('\n', at)) != CString::npos; at = end + 1) {
            CString word = bytes.substr(at, end - at);
            if (!word.empty() && word.back() == '\r')
                word.pop_back();
            if (IsValidWord(word) && !store.ContainsWord(word))
                store.AddWord(word);
        }
        ++file;
    }
}

void RemoveKeptFiles(const std::vector<KeptFile>& files) {
    for (const KeptFile& file : files) {
        struct stat info {};
        if (lstat(file.path.c_str(), &info) == 0 && IdentityOf(info) == file.identity)
            unlink(file.path.c_str());
    }
}
