// The platform's help viewer call: talks to zintok-help over its socket, starting it when needed.
#include "platform/afxhelp.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include "platform/afxres.h"
#include "platform/help_channel.h"

namespace {

constexpr int kDefaultTimeoutMs = 5000;
constexpr int kRetryPauseMs = 20;
const char* const kViewerName = "zintok-help";

struct HelpSettings {
    CString viewerPath;
    CString socketPath;
    int timeoutMs = kDefaultTimeoutMs;
};

HelpSettings& Settings() {
    static HelpSettings settings;
    return settings;
}

int Remaining(const QDeadlineTimer& deadline) {
    const qint64 ms = deadline.remainingTime();
    return ms < 0 ? 0 : static_cast<int>(ms);
}

// A connected local stream socket to the viewer, used with deadlines. A plain socket rather than
// the toolkit's network module: the game then starts without loading that module and the nine
// libraries behind it, for a call that most games never make.
class ViewerLink {
public:
    explicit ViewerLink(int fd) : m_fd(fd) {}
    ~ViewerLink() { ::close(m_fd); }
    ViewerLink(const ViewerLink&) = delete;
    ViewerLink& operator=(const ViewerLink&) = delete;

    static ViewerLink* Connect(const std::string& path, const QDeadlineTimer& deadline) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.empty() || path.size() >= sizeof address.sun_path)
            return nullptr;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return nullptr;
        // A viewer with a full backlog answers "try again" until it accepts us or time is up.
        while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            if ((errno != EAGAIN && errno != EINTR) || deadline.hasExpired()) {
                ::close(fd);
                return nullptr;
            }
            QThread::msleep(1);
        }
        return new ViewerLink(fd);
    }

    int Descriptor() const { return m_fd; }

    // False once the viewer has closed its end or the connection broke.
    bool IsOpen() {
        Fill(0);
        return !m_closed;
    }

    // Drops whatever has arrived and not been read.
    void Discard() {
        Fill(0);
        m_input.clear();
    }

    bool SendAll(const QByteArray& data, const QDeadlineTimer& deadline) {
        qsizetype sent = 0;
        while (sent < data.size()) {
            const ssize_t n =
                ::send(m_fd, data.constData() + sent, static_cast<size_t>(data.size() - sent),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !deadline.hasExpired() &&
                Wait(POLLOUT, Remaining(deadline)))
                continue;
            return false;
        }
        return true;
    }

    // One line, its newline removed; false when none came whole in time or it is too long.
    bool ReadLine(QByteArray& line, const QDeadlineTimer& deadline) {
        for (;;) {
            const qsizetype end = m_input.indexOf('\n');
            if (end >= 0 && end < static_cast<qsizetype>(help_channel::kMaxLineBytes)) {
                line = m_input.left(end);
                m_input.remove(0, end + 1);
                return true;
            }
            if (m_input.size() >= static_cast<qsizetype>(help_channel::kMaxLineBytes) || m_closed ||
                deadline.hasExpired())
                return false;
            Fill(Remaining(deadline));
        }
    }

private:
    int m_fd;
    bool m_closed = false;
    QByteArray m_input;

    bool Wait(short events, int timeoutMs) {
        pollfd p{m_fd, events, 0};
        int r;
        do {
            r = ::poll(&p, 1, timeoutMs);
        } while (r < 0 && errno == EINTR);
        return r > 0;
    }

    // Reads what has arrived, waiting at most timeoutMs for the first bytes.
    void Fill(int timeoutMs) {
        if (m_closed || !Wait(POLLIN, timeoutMs))
            return;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                m_input.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                m_closed = true;
            return;
        }
    }
};

// The process's one connection to the viewer. While it is open the viewer counts this process as
// one of its holders; the system closes it when the process ends, which releases the viewer too.
ViewerLink*& Link() {
    static ViewerLink* link = nullptr;
    return link;
}

void DropLink() {
    delete Link();
    Link() = nullptr;
}

void AdoptLink(ViewerLink* link) {
    Link() = link;
}

QString ViewerPath() {
    if (!Settings().viewerPath.empty()) {
        return QFile::decodeName(Settings().viewerPath.c_str());
    }
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    return QFile::decodeName((exe.parent_path() / kViewerName).c_str());
}

// The viewer's socket, in a folder that only this user can enter.
QString SocketPath() {
    std::string path = Settings().socketPath;
    std::string error;
    if (path.empty() && !help_channel::DefaultSocketPath(path, error)) {
        qWarning("Help: %s", error.c_str());
        return {};
    }
    const QFileInfo socket(QFile::decodeName(path.c_str()));
    if (!socket.isAbsolute() ||
        !help_channel::IsPrivateDirectory(QFile::encodeName(socket.absolutePath()).toStdString(),
                                          error)) {
        qWarning("Help: unsafe socket place %s: %s", path.c_str(), error.c_str());
        return {};
    }
    return socket.absoluteFilePath();
}

// The help file as it lies on disk: the exact name if present, else one that differs only in case.
QString FindHelpFile(const CString& helpFilePath) {
    const QFileInfo wanted(QFile::decodeName(helpFilePath.c_str()));
    const QString name = wanted.fileName();
    if (name.isEmpty()) {
        return {};
    }
    if (wanted.isFile()) {
        return wanted.absoluteFilePath();
    }
    const QFileInfoList entries =
        wanted.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0 && entry.isFile()) {
            return entry.absoluteFilePath();
        }
    }
    return {};
}

enum class Reply { Ok, Refused, NoAnswer };

// Sends one request line and waits for its one-line answer.
Reply Ask(ViewerLink& link, const QByteArray& request, const QDeadlineTimer& deadline) {
    link.Discard(); // an answer that came too late for an earlier request
    QByteArray answer;
    if (!link.SendAll(request, deadline) || !link.ReadLine(answer, deadline)) {
        return Reply::NoAnswer;
    }
    return answer.trimmed() == "OK" ? Reply::Ok : Reply::Refused;
}

// Connects to a viewer that runs as this user.
ViewerLink* TryConnect(const QString& socketPath, const QDeadlineTimer& deadline) {
    ViewerLink* link = ViewerLink::Connect(QFile::encodeName(socketPath).toStdString(), deadline);
    if (link != nullptr && help_channel::PeerIsThisUser(link->Descriptor())) {
        return link;
    }
    delete link;
    return nullptr;
}

// Connects to the running viewer, or starts one and waits until it listens.
ViewerLink* ConnectOrStart(const QString& socketPath, const QDeadlineTimer& deadline) {
    if (ViewerLink* link = TryConnect(socketPath, deadline)) {
        return link;
    }
    const QString viewer = ViewerPath();
    if (viewer.isEmpty() ||
        !QProcess::startDetached(viewer, QStringList{QStringLiteral("--socket"), socketPath})) {
        return nullptr;
    }
    while (!deadline.hasExpired()) {
        if (ViewerLink* link = TryConnect(socketPath, deadline)) {
            return link;
        }
        QThread::msleep(kRetryPauseMs);
    }
    return nullptr;
}

BOOL ShowContents(const CString& helpFilePath, const HelpOwnerPlace* owner) {
    const QString file = FindHelpFile(helpFilePath);
    const QString socketPath = SocketPath();
    if (file.isEmpty() || socketPath.isEmpty()) {
        return FALSE;
    }
    const QByteArray place = owner != nullptr ? QByteArray::fromStdString(HelpPlaceFields(*owner))
                                              : QByteArray();
    const QByteArray request = "SHOW " + place + QFile::encodeName(file) + '\n';
    if (request.size() > static_cast<qsizetype>(help_channel::kMaxLineBytes) ||
        request.count('\n') != 1) {
        return FALSE;
    }
    const QDeadlineTimer deadline(Settings().timeoutMs);
    // A second round covers a viewer that ended after our last request, or that was just quitting.
    for (int round = 0; round < 2 && !deadline.hasExpired(); ++round) {
        if (Link() == nullptr || !Link()->IsOpen()) {
            DropLink();
            ViewerLink* link = ConnectOrStart(socketPath, deadline);
            if (link == nullptr) {
                return FALSE;
            }
            AdoptLink(link);
        }
        switch (Ask(*Link(), request, deadline)) {
        case Reply::Ok:
            return TRUE;
        case Reply::Refused:
            return FALSE;
        case Reply::NoAnswer:
            if (Link()->IsOpen()) {
                DropLink(); // connected but silent: a viewer that hangs
                return FALSE;
            }
            DropLink();
            break;
        }
    }
    return FALSE;
}

BOOL Release() {
    ViewerLink* link = Link();
    if (link == nullptr) {
        return TRUE;
    }
    if (!link->IsOpen()) {
        DropLink();
        return TRUE;
    }
    const Reply reply = Ask(*link, "RELEASE\n", QDeadlineTimer(Settings().timeoutMs));
    // A viewer that went away holds nothing any more; closing the link releases it in any case.
    const bool released = reply == Reply::Ok || (reply == Reply::NoAnswer && !link->IsOpen());
    DropLink();
    return released ? TRUE : FALSE;
}

} // namespace

BOOL AfxCallHelpViewer(const CString& helpFilePath, UINT command, DWORD /*data*/,
                       const HelpOwnerPlace* owner) {
    switch (command) {
    case HELP_CONTENTS:
        return ShowContents(helpFilePath, owner);
    case HELP_QUIT:
        return Release();
    default:
        return FALSE;
    }
}

void AfxSetHelpViewerForTesting(const CString& viewerPath, const CString& socketPath,
                                int timeoutMs) {
    Settings().viewerPath = viewerPath;
    Settings().socketPath = socketPath;
    Settings().timeoutMs = timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
}
