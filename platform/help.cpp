// Help: the window's help request, and the call that talks to zintok-help over its socket,
// starting it when needed and telling it where the asking window lies.
#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QProcess>
#include <QScreen>
#include <QSocketNotifier>
#include <QStringList>
#include <QWindow>

#include "desktop/desktop_window.h"
#include "helpchannel/request.h"
#include "helpchannel/socket_place.h"
#include "platform/keys_p.h"
#include "platform/modal_loops_p.h"
#include "platform/windows_p.h"

namespace {

constexpr int kAnswerMs = 1000;
constexpr int kStartMs = 5000;
constexpr int kRetryPauseMs = 20; // before trying again, the windows kept alive
const char* const kViewerName = "zintok-help";

struct HelpSettings {
    CString viewerPath;
    CString socketPath;
    int answerMs = kAnswerMs;
    int startMs = kStartMs;
};

HelpSettings& Settings() {
    static HelpSettings settings;
    return settings;
}

int Remaining(const QDeadlineTimer& deadline) {
    const qint64 ms = deadline.remainingTime();
    return ms < 0 ? 0 : static_cast<int>(ms);
}

// Waits at most timeoutMs for the descriptor to be ready; false when the time ran out. The
// program's own event loop runs meanwhile, so its windows paint and their timers tick; the
// player's input waits until the answer is in. Without a running toolkit (a helper program), the
// wait simply blocks.
bool WaitReady(int fd, QSocketNotifier::Type type, int timeoutMs) {
    if (!AfxToolkitRunsHere()) {
        pollfd p{fd, static_cast<short>(type == QSocketNotifier::Read ? POLLIN : POLLOUT), 0};
        int r;
        do {
            r = ::poll(&p, 1, timeoutMs);
        } while (r < 0 && errno == EINTR);
        return r > 0;
    }
    QEventLoop loop;
    bool ready = false;
    QSocketNotifier notifier(static_cast<qintptr>(fd), type);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        ready = true;
        loop.quit();
    });
    AfxRunAlive(loop, timeoutMs);
    return ready;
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

    static std::unique_ptr<ViewerLink> Connect(const std::string& path,
                                               const QDeadlineTimer& deadline) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.empty() || path.size() >= sizeof address.sun_path)
            return nullptr;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return nullptr;
        auto link = std::make_unique<ViewerLink>(fd);
        // A viewer with a full backlog answers "try again" until it accepts us or time is up.
        while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            if ((errno != EAGAIN && errno != EINTR) || deadline.hasExpired())
                return nullptr;
            if (errno == EAGAIN)
                AfxPauseAlive(kRetryPauseMs);
        }
        return link;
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
                WaitReady(m_fd, QSocketNotifier::Write, Remaining(deadline)))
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

    // Reads what has arrived, waiting at most timeoutMs for the first bytes.
    void Fill(int timeoutMs) {
        if (m_closed)
            return;
        if (timeoutMs > 0 && !WaitReady(m_fd, QSocketNotifier::Read, timeoutMs))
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
std::unique_ptr<ViewerLink>& Link() {
    static std::unique_ptr<ViewerLink> link;
    return link;
}

QString ViewerPath() {
    if (!Settings().viewerPath.empty())
        return QFile::decodeName(Settings().viewerPath.c_str());
    const CString exe = AfxGetModuleFileName();
    if (exe.empty())
        return {};
    return QFileInfo(QFile::decodeName(exe.c_str())).dir().filePath(QLatin1String(kViewerName));
}

// The viewer's socket for this user and display, in a folder that only this user can enter.
QString SocketPath() {
    std::string path, error;
    if (!help_channel::ResolveSocketPath(Settings().socketPath, path, error)) {
        qWarning("Help: %s", error.c_str());
        return {};
    }
    return QFile::decodeName(path.c_str());
}

// The help file as it lies on disk: the exact name if present, else one that differs only in case.
QString FindHelpFile(const CString& helpFilePath) {
    const QFileInfo wanted(QFile::decodeName(helpFilePath.c_str()));
    const QString name = wanted.fileName();
    if (name.isEmpty())
        return {};
    if (wanted.isFile())
        return wanted.absoluteFilePath();
    const QFileInfoList entries =
        wanted.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0 && entry.isFile())
            return entry.absoluteFilePath();
    }
    return {};
}

enum class Reply { Ok, Refused, NoAnswer };

// Sends one request line and waits at most the answer time for its one-line answer.
Reply Ask(ViewerLink& link, const QByteArray& request) {
    link.Discard(); // an answer that came too late for an earlier request
    const QDeadlineTimer deadline(Settings().answerMs);
    QByteArray answer;
    if (!link.SendAll(request, deadline) || !link.ReadLine(answer, deadline))
        return Reply::NoAnswer;
    return answer.trimmed() == "OK" ? Reply::Ok : Reply::Refused;
}

// Connects to a viewer that runs as this user.
std::unique_ptr<ViewerLink> TryConnect(const QString& socketPath, const QDeadlineTimer& deadline) {
    auto link = ViewerLink::Connect(QFile::encodeName(socketPath).toStdString(), deadline);
    if (link != nullptr && help_channel::PeerIsThisUser(link->Descriptor()))
        return link;
    return nullptr;
}

// Connects to the running viewer, or starts one and waits until it listens.
std::unique_ptr<ViewerLink> ConnectOrStart(const QString& socketPath) {
    if (auto link = TryConnect(socketPath, QDeadlineTimer(Settings().answerMs)))
        return link;
    const QString viewer = ViewerPath();
    if (viewer.isEmpty() ||
        !QProcess::startDetached(viewer, QStringList{QStringLiteral("--socket"), socketPath}))
        return nullptr;
    const QDeadlineTimer deadline(Settings().startMs);
    while (!deadline.hasExpired()) {
        if (auto link = TryConnect(socketPath, deadline))
            return link;
        AfxPauseAlive(kRetryPauseMs);
    }
    return nullptr;
}

BOOL ShowContents(const CString& helpFilePath, const help_channel::OwnerPlace* owner) {
    const QString file = FindHelpFile(helpFilePath);
    const QString socketPath = SocketPath();
    if (file.isEmpty() || socketPath.isEmpty())
        return FALSE;
    const QByteArray request = QByteArray::fromStdString(
        help_channel::ShowRequest(QFile::encodeName(file).toStdString(), owner));
    if (request.isEmpty())
        return FALSE;
    // A second round covers a viewer that ended after our last request, or that was just quitting.
    for (int round = 0; round < 2; ++round) {
        if (Link() == nullptr || !Link()->IsOpen()) {
            Link() = ConnectOrStart(socketPath);
            if (Link() == nullptr)
                return FALSE;
        }
        switch (Ask(*Link(), request)) {
        case Reply::Ok:
            return TRUE;
        case Reply::Refused:
            return FALSE;
        case Reply::NoAnswer: {
            const bool hangs = Link()->IsOpen(); // connected but silent
            Link().reset();
            if (hangs)
                return FALSE;
            break;
        }
        }
    }
    return FALSE;
}

BOOL Release() {
    if (Link() == nullptr)
        return TRUE;
    if (!Link()->IsOpen()) {
        Link().reset();
        return TRUE;
    }
    const Reply reply = Ask(*Link(), "RELEASE\n");
    // A viewer that went away holds nothing any more; closing the link releases it in any case.
    const bool released = reply == Reply::Ok || (reply == Reply::NoAnswer && !Link()->IsOpen());
    Link().reset();
    return released ? TRUE : FALSE;
}

} // namespace

BOOL AfxCallHelpViewer(const CString& helpFilePath, UINT command, DWORD /*data*/,
                       const help_channel::OwnerPlace* owner) {
    // The wait runs the event loop; a request from inside it must not pull the link from under
    // the one that waits. A release (the session's end closing the window meanwhile) is done
    // once the wait is over.
    static bool busy = false;
    static bool releaseAfter = false;
    if (busy) {
        if (command != HELP_QUIT)
            return FALSE;
        releaseAfter = true;
        return TRUE;
    }
    BOOL result = FALSE;
    {
        struct Busy {
            Busy() { busy = true; }
            ~Busy() { busy = false; }
        } during;
        // A signal's or the close box's request to end the program comes after the wait.
        const AfxLiveWait live;
        switch (command) {
        case HELP_CONTENTS:
            result = ShowContents(helpFilePath, owner);
            break;
        case HELP_QUIT:
            result = Release();
            break;
        default:
            break;
        }
        if (releaseAfter) {
            releaseAfter = false;
            Release();
        }
    }
    return result;
}

void AfxSetHelpViewerForTesting(const CString& viewerPath, const CString& socketPath,
                                int timeoutMs) {
    Settings().viewerPath = viewerPath;
    Settings().socketPath = socketPath;
    Settings().answerMs = timeoutMs > 0 ? timeoutMs : kAnswerMs;
    Settings().startMs = timeoutMs > 0 ? timeoutMs : kStartMs;
}

// ---- Where the asking window lies -----------------------------------------------------------

namespace {

// A screen's device pixels start where its logical ones do and are its scale times finer.
help_channel::Rect ToDevicePixels(const QRect& r, const QScreen& screen) {
    const QPoint origin = screen.geometry().topLeft();
    const qreal ratio = screen.devicePixelRatio();
    return {origin.x() + qRound((r.x() - origin.x()) * ratio),
            origin.y() + qRound((r.y() - origin.y()) * ratio), qRound(r.width() * ratio),
            qRound(r.height() * ratio)};
}

// The top-level window of wnd: its frame on the screen, and the part the player works in, in
// device pixels; on Wayland, the handle the viewer ties itself to. False when it is not shown.
bool AfxHelpOwnerPlace(const CWnd* wnd, help_channel::OwnerPlace& place) {
    QWidget* widget = wnd != nullptr ? AfxWidgetOf(wnd) : nullptr;
    if (widget == nullptr) {
        return false;
    }
    QWidget* window = widget->window();
    QScreen* screen = window->screen();
    if (!window->isVisible() || screen == nullptr) {
        return false;
    }
    // The player works where the owner-drawn controls are (the keys): the group boxes that
    // hold them, in the window's own pixels.
    QRect keep;
    const auto groups = window->findChildren<QGroupBox*>();
    for (QObject* child : window->children()) {
        auto* key = dynamic_cast<KeyWidget*>(child);
        if (key == nullptr) {
            continue;
        }
        for (QGroupBox* group : groups) {
            if (group->geometry().contains(key->geometry())) {
                keep |= QRect(group->mapTo(window, QPoint(0, 0)), group->size());
            }
        }
    }
    // Where the X server shows the window, which the toolkit may not know exactly; else where
    // the toolkit has it.
    QRect frame;
    QPoint origin;
    place.keep = help_channel::Rect{0, 0, 0, 0};
    if (desktop::WindowOnScreen(window->windowHandle(), frame, origin)) {
        const qreal ratio = window->devicePixelRatioF();
        place.frame = {frame.x(), frame.y(), frame.width(), frame.height()};
        if (!keep.isEmpty()) {
            place.keep = {origin.x() + qRound(keep.x() * ratio),
                          origin.y() + qRound(keep.y() * ratio), qRound(keep.width() * ratio),
                          qRound(keep.height() * ratio)};
        }
    } else {
        place.frame = ToDevicePixels(window->frameGeometry(), *screen);
        if (!keep.isEmpty())
            place.keep = ToDevicePixels(keep.translated(window->geometry().topLeft()), *screen);
    }
    // On Wayland only the compositor knows where the window is: the viewer is tied to it.
    if (desktop::OnWayland()) {
        place.parent = desktop::ExportWindow(window->windowHandle()).toStdString();
    }
    return true;
}

} // namespace

// ---- The window's help request --------------------------------------------------------------

void CWnd::WinHelp(DWORD dwData, UINT nCmd) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    BeginWaitCursor();
    AfxCancelMode();
    // The viewer opens beside the main window.
    help_channel::OwnerPlace owner{};
    const bool placed =
        nCmd == HELP_CONTENTS &&
        AfxHelpOwnerPlace(app->m_pMainWnd != nullptr ? app->m_pMainWnd : this, owner);
    const BOOL ok =
        AfxCallHelpViewer(app->m_pszHelpFilePath, nCmd, dwData, placed ? &owner : nullptr);
    // The hourglass goes before the box, so the player is not told to wait while reading it.
    EndWaitCursor();
    if (!ok) {
        CWnd* main = app->m_pMainWnd != nullptr ? app->m_pMainWnd : this;
        ::MessageBox(AfxGetLastActivePopup(main), "Failed to launch help.", app->m_pszAppName,
                     MB_OK | MB_ICONEXCLAMATION);
    }
}

void CWinApp::WinHelp(DWORD dwData, UINT nCmd) {
    if (m_pMainWnd != nullptr)
        m_pMainWnd->WinHelp(dwData, nCmd);
}
