// Which files the help viewer agrees to show, and reading them.
#include "helpviewer/help_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool LoadHelpFile(const QString& path, QByteArray* content, QString& error) {
    if (!QDir::isAbsolutePath(path)) {
        error = QStringLiteral("not an absolute path");
        return false;
    }
    if (!path.endsWith(QLatin1String(".hlp"), Qt::CaseInsensitive)) {
        error = QStringLiteral("not a help file (.hlp)");
        return false;
    }
    // Non-blocking, so that a pipe or device given this name cannot stall the viewer; the type is
    // then checked on what was actually opened.
    const FileDescriptor fd(
        open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        error = SystemError();
        return false;
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) {
        error = SystemError();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = QStringLiteral("not a regular file");
        return false;
    }
    if (st.st_size > kMaxHelpFileBytes) {
        error = QStringLiteral("file too large");
        return false;
    }
    if (content == nullptr) {
        return true;
    }
    content->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = SystemError();
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (content->size() + got > kMaxHelpFileBytes) {
            error = QStringLiteral("file too large");
            return false;
        }
        content->append(buffer, static_cast<qsizetype>(got));
    }
}
