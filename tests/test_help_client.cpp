// The help client against the real zintok-help program: holding, releasing, starting, handing
// over, refusing bad requests, and the privacy of the socket and its directory.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "help_test_support.h"
#include "platform/testing.h"
#include "helpchannel/socket_place.h"

namespace {

const QByteArray kPage = "<html><body><h1>Test help</h1><p>Words.</p></body></html>\n";

// Converts a path with QFile::encodeName, the local 8-bit file name encoding, so folders with
// accented names reach the client and the viewer as the same bytes the file system holds.
CString Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A plain connection to the viewer, which the test then leaves silent or never reads.
int ConnectRaw(const QString& socketPath) {
    // SOCK_CLOEXEC keeps this descriptor out of the probes and viewers the tests start later, so a
    // child cannot hold the connection open after the test closes it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most sizeof sun_path - 1 bytes are copied, and the zeroed address supplies the final
    // terminator, so a long path is cut short instead of overrunning the buffer.
    QFile::encodeName(socketPath).toStdString().copy(address.sun_path, sizeof address.sun_path - 1);
    // Returns the connected descriptor, or -1 when either socket() or connect() fails; a
    // descriptor that was opened but could not connect is closed first. Callers assert the result
    // is >= 0.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// True once the other end has closed the connection.
bool ClosedByPeer(int fd) {
    // MSG_PEEK leaves any pending byte unread and MSG_DONTWAIT keeps the call from blocking. recv
    // returns 0 only at end of stream. An open but silent connection gives -1 with EAGAIN, and
    // pending data gives 1, so both count as not closed.
    char byte;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

// NAME=value from a process's environment, or nothing.
std::optional<std::string> EnvironmentOf(qint64 pid, const std::string& name) {
    // Linux lists a process's environment as NUL-separated NAME=value entries. If the process has
    // already gone, the stream fails and the loop yields nothing.
    std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::string entry;
    while (std::getline(environ, entry, '\0')) {
        // The comparison includes the '=', so asking for "DISPLAY" does not match "DISPLAYX=...".
        // For example, "DISPLAY=:91" returns ":91".
        if (entry.compare(0, name.size() + 1, name + "=") == 0)
            return entry.substr(name.size() + 1);
    }
    return std::nullopt;
}

// A private folder per test with its own socket and help file, and the client pointed at both.
class HelpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The socket sits inside this test's own temporary folder, so each test talks to a viewer
        // of its own.
        m_socket = m_dir.filePath(QStringLiteral("zintok-help"));
        // The file is written in lower case while HelpPath asks for "zintok.HLP", so every test
        // that shows help also depends on the lookup ignoring case.
        m_helpFile = WriteTextFile(m_dir.filePath(QStringLiteral("zintok.hlp")), kPage);
        ASSERT_FALSE(m_helpFile.isEmpty());
        UseViewer(QStringLiteral(ZINTOK_HELP_VIEWER));
    }

    // Every program of the test ends as it would for a player, and its sanitizer reports fail
    // the test: the probes at the end of their input, the viewer once nobody holds it (one its
    // window still holds is ended, as a session's end does).
    void TearDown() override {
        // The status is read before the quit so the viewer's pid is still known after its socket
        // has gone.
        const auto viewer = QueryViewer(m_socket);
        // The result is ignored: the test may already have released its hold, or may never have
        // shown help.
        AfxCallHelpViewer(HelpPath(), HELP_QUIT, 0);
        for (QProcess* probe : m_probes) {
            // The pid is taken before the wait because QProcess::processId returns 0 once the
            // process is no longer running.
            const qint64 pid = probe->processId();
            // Closing standard input is the probe's end of input, so it releases and exits the way
            // a player's program would.
            probe->closeWriteChannel();
            probe->waitForFinished();
            if (pid > 0) {
                ExpectEndedWithoutReports(pid, "help_probe");
            }
            delete probe;
        }
        if (viewer) {
            // A viewer that still has holders once every program has released, as with a file
            // handed over by a second viewer, is sent SIGTERM before its reports are checked.
            const auto now = QueryViewer(m_socket);
            if (now && now->holders > 0) {
                ::kill(static_cast<pid_t>(viewer->pid), SIGTERM);
            }
            ExpectEndedWithoutReports(viewer->pid, "the help viewer");
        }
        // Clears the override so that no later test inherits this test's viewer or socket.
        AfxSetHelpViewerForTesting("", "");
    }

    void UseViewer(const QString& viewer, int timeoutMs = 0) {
        // timeoutMs is passed through as given; ShowFailsWhenNoViewerCanBeStarted passes 300 so
        // each failing start ends quickly.
        AfxSetHelpViewerForTesting(Local(viewer), Local(m_socket), timeoutMs);
    }

    // The path the game passes: its executable's path with ".HLP" in place of its extension.
    CString HelpPath() const { return Local(m_dir.filePath(QStringLiteral("zintok.HLP"))); }

    // Another program using the help, driven line by line.
    QProcess* StartProbe() {
        // The probe is kept in m_probes, and TearDown ends it, checks its reports and deletes it.
        auto* probe = new QProcess;
        m_probes.push_back(probe);
        // The probe gets the same viewer program, socket and help path as the client under test,
        // so both programs share one viewer.
        probe->start(QStringLiteral(HELP_PROBE), {QStringLiteral(ZINTOK_HELP_VIEWER), m_socket,
                                                  QString::fromStdString(HelpPath())});
        EXPECT_TRUE(probe->waitForStarted());
        return probe;
    }

    // Sends one command line, then waits up to 10 s on each read until a whole reply line has
    // arrived. A silent probe yields "no answer", so the assertion shows that text instead of
    // hanging.
    static QByteArray Tell(QProcess* probe, const QByteArray& command) {
        probe->write(command + '\n');
        while (!probe->canReadLine()) {
            if (!probe->waitForReadyRead(10000)) {
                return "no answer";
            }
        }
        return probe->readLine().trimmed();
    }

    int Holders() const {
        const auto status = QueryViewer(m_socket);
        // Returns -1 when no viewer answers, which differs from 0 holders, so a wait for Holders()
        // == 1 cannot pass just because the viewer is gone.
        return status ? status->holders : -1;
    }

    // A short /tmp template keeps the socket path well inside sun_path, which
    // SocketLeftByACrashedViewerIsRecovered asserts.
    QTemporaryDir m_dir{QStringLiteral("/tmp/zh-XXXXXX")};
    QString m_socket;
    QString m_helpFile;
    std::vector<QProcess*> m_probes;
};

TEST_F(HelpClientTest, ShowStartsTheViewerAndQuitEndsIt) {
    // The first show starts the viewer. The status must then show this program as its only holder,
    // help as shown, and the file as it is named on disk.
    ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
    const auto status = QueryViewer(m_socket);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->holders, 1);
    EXPECT_TRUE(status->shown);
    EXPECT_EQ(status->file, m_helpFile);

    EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_QUIT, 0), TRUE);
    EXPECT_TRUE(WaitUntil([&] { return ViewerGone(m_socket); }));
    ExpectEndedWithoutReports(status->pid, "the help viewer");
}

// The asking window's place goes with the request, and the viewer takes it.
TEST_F(HelpClientTest, ShowTellsTheViewerWhereTheWindowIs) {
    // Each entry holds two rectangles and a text. The rows cover a negative coordinate, an
    // all-zero second rectangle, a zero width, and texts with punctuation or a space. Each is sent
    // with a show and must succeed.
    const help_channel::OwnerPlace places[] = {
        {{10, -20, 300, 200}, {15, 40, 100, 50}, ""},
        {{10, 20, 300, 200}, {0, 0, 0, 0}, ""},
        {{10, 20, 0, 200}, {15, 40, 100, 50}, ""},
        {{0, 0, 300, 200}, {0, 0, 0, 0}, "Ab_1-{x}"},
        {{0, 0, 300, 200}, {0, 0, 0, 0}, "a b"},
    };
    for (const auto& place : places)
        EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0, &place), TRUE);
    // Five shows from one program still count as one holder.
    EXPECT_EQ(Holders(), 1);
}

TEST_F(HelpClientTest, ViewerStaysUntilBothProgramsRelease) {
    // The probe takes hold first and this program second. Each release lowers the count by one,
    // and only the last release lets the viewer end.
    QProcess* other = StartProbe();
    ASSERT_EQ(Tell(other, "show"), "1");
    ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
    EXPECT_EQ(Holders(), 2);

    EXPECT_EQ(Tell(other, "quit"), "1");
    EXPECT_EQ(Holders(), 1);

    EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_QUIT, 0), TRUE);
    EXPECT_TRUE(WaitUntil([&] { return ViewerGone(m_socket); }));
}

TEST_F(HelpClientTest, ProgramThatEndsWithoutReleasingCountsAsReleased) {
    // The probe leaves once by SIGKILL and once by closing its input without "quit". Either way
    // the viewer must notice the dropped connection on its own.
    for (const bool crash : {true, false}) {
        SCOPED_TRACE(crash ? "killed" : "ended without release");
        QProcess* other = StartProbe();
        ASSERT_EQ(Tell(other, "show"), "1");
        ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
        ASSERT_EQ(Holders(), 2);

        if (crash) {
            other->kill();
        } else {
            other->closeWriteChannel();
        }
        ASSERT_TRUE(other->waitForFinished());
        // The viewer learns of the lost connection asynchronously, so the count is polled rather
        // than read once.
        EXPECT_TRUE(WaitUntil([&] { return Holders() == 1; }));

        // With the last holder gone, released or not, the viewer ends.
        ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_QUIT, 0), TRUE);
        EXPECT_TRUE(WaitUntil([&] { return ViewerGone(m_socket); }));
    }
}

TEST_F(HelpClientTest, QuitWithoutAViewerSucceedsAndStartsNothing) {
    // The viewer path points at nothing. If quit tried to start a viewer, that start would fail,
    // and the socket file would be missing either way.
    UseViewer(m_dir.filePath(QStringLiteral("no-such-viewer"))); // starting it would fail
    EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_QUIT, 0), TRUE);
    EXPECT_FALSE(QFile::exists(m_socket));
}

TEST_F(HelpClientTest, QuitLeavesAViewerThisProgramNeverUsed) {
    QProcess* other = StartProbe();
    ASSERT_EQ(Tell(other, "show"), "1");
    // This program never showed help, so its quit must neither end the probe's viewer nor lower
    // the probe's hold.
    EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_QUIT, 0), TRUE);
    EXPECT_EQ(Holders(), 1);
}

TEST_F(HelpClientTest, ShowFailsWhenNoViewerCanBeStarted) {
    const struct {
        const char* what;
        QString viewer;
    } cases[] = {
        {"missing program", m_dir.filePath(QStringLiteral("no-such-viewer"))},
        {"program that never listens", QStringLiteral("/bin/true")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseViewer(c.viewer, 300);
        EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), FALSE);
    }
}

TEST_F(HelpClientTest, MissingHelpFileFailsAndStartsNothing) {
    ASSERT_TRUE(QFile::remove(m_helpFile));
    // With no help file, the show fails before any viewer is started, so no socket file appears.
    EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), FALSE);
    EXPECT_FALSE(QFile::exists(m_socket));
}

TEST_F(HelpClientTest, HelpFileIsFoundWithoutRegardToCase) {
    ASSERT_TRUE(QFile::remove(m_helpFile));
    // Only one spelling exists at a time, since each file is removed at the end of its round. The
    // viewer from the first round stays up, and each show switches it to the name found on disk.
    for (const char* onDisk : {"ZINTOK.HLP", "Zintok.Hlp", "zintok.hlp"}) {
        SCOPED_TRACE(onDisk);
        const QString file = WriteTextFile(m_dir.filePath(QLatin1String(onDisk)), kPage);
        ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
        const auto status = QueryViewer(m_socket);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->file, file);
        ASSERT_TRUE(QFile::remove(file));
    }
}

TEST_F(HelpClientTest, FolderNamesWithSpacesAndAccentsArePassedWhole) {
    // A folder whose name has a space and a non-ASCII letter must arrive as one whole path, not
    // split or re-encoded.
    const QString folder = m_dir.filePath(QStringLiteral("my h\u00e9lp"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString file = WriteTextFile(folder + QStringLiteral("/zintok.hlp"), kPage);
    ASSERT_EQ(AfxCallHelpViewer(Local(folder + QStringLiteral("/zintok.HLP")), HELP_CONTENTS, 0),
              TRUE);
    const auto status = QueryViewer(m_socket);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->file, file);
}

TEST_F(HelpClientTest, ShowingAgainKeepsOneConnection) {
    ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
    const auto first = QueryViewer(m_socket);
    // A second show from the same program reuses its connection: the pid is unchanged and the
    // count stays at 1, not 2.
    ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
    const auto second = QueryViewer(m_socket);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->pid, first->pid);
    EXPECT_EQ(second->holders, 1);
}

TEST_F(HelpClientTest, ViewerIsStartedAgainAfterItDied) {
    ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
    const auto first = QueryViewer(m_socket);
    ASSERT_TRUE(first);
    ::kill(static_cast<pid_t>(first->pid), SIGKILL); // a crash: it writes no report
    ASSERT_TRUE(WaitUntil([&] { return ViewerGone(m_socket); }));

    ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
    const auto second = QueryViewer(m_socket);
    ASSERT_TRUE(second);
    // After the crash, a show starts a new viewer process, which the different pid shows.
    EXPECT_NE(second->pid, first->pid);
    EXPECT_EQ(second->holders, 1);
}

TEST_F(HelpClientTest, SocketLeftByACrashedViewerIsRecovered) {
    // Binding creates the socket file, and closing without listen() leaves a file that refuses
    // connections, as a killed viewer's socket would.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(m_socket);
    // The path plus its terminating zero must fit in sun_path, or bind would use a cut-off name.
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // the file stays, with nobody listening

    EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
}

// Two copies of the game on two displays of one user: each display gets its own viewer.
TEST_F(HelpClientTest, HelpOnASecondDisplayOpensAViewerThere) {
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    // The runtime folder is made 0700 so it qualifies as private, and DISPLAY is :91 for this
    // program.
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    // The values are copied into strings before setenv runs, because a later setenv may overwrite
    // the storage that getenv returned.
    const char* saved[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("DISPLAY")};
    const std::string savedRuntime = saved[0] ? saved[0] : "";
    const std::string savedDisplay = saved[1] ? saved[1] : "";
    ::setenv("XDG_RUNTIME_DIR", Local(runtime).c_str(), 1);
    ::setenv("DISPLAY", ":91", 1);
    // No socket path is given here or to the probe. The scan below then finds the viewers' sockets
    // inside the runtime folder.
    AfxSetHelpViewerForTesting(Local(QStringLiteral(ZINTOK_HELP_VIEWER)), "");

    ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
    auto* other = new QProcess;
    m_probes.push_back(other);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The probe inherits this process's environment, including the new XDG_RUNTIME_DIR, and
    // differs from it only in DISPLAY :92.
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":92"));
    other->setProcessEnvironment(environment);
    other->start(QStringLiteral(HELP_PROBE),
                 {QStringLiteral(ZINTOK_HELP_VIEWER), QString(),
                  QString::fromStdString(HelpPath())});
    ASSERT_TRUE(other->waitForStarted());
    EXPECT_EQ(Tell(other, "show"), "1");

    std::map<std::string, int> viewersByDisplay;
    // QDir::System is what lists sockets. Each socket that answers is counted under the DISPLAY
    // found in its viewer's environment, and each must have exactly one holder.
    const QStringList sockets = QDir(runtime).entryList(QDir::System | QDir::Files);
    for (const QString& name : sockets) {
        const QString socket = QDir(runtime).filePath(name);
        if (const auto status = QueryViewer(socket)) {
            ++viewersByDisplay[EnvironmentOf(status->pid, "DISPLAY").value_or("none")];
            EXPECT_EQ(status->holders, 1) << name.toStdString();
        }
    }
    EXPECT_EQ(viewersByDisplay, (std::map<std::string, int>{{":91", 1}, {":92", 1}}));

    // The probe's viewer does not live at m_socket, where TearDown looks, so every socket found
    // here is stopped before the environment is restored.
    AfxCallHelpViewer(HelpPath(), HELP_QUIT, 0);
    for (const QString& name : sockets)
        StopViewer(QDir(runtime).filePath(name));
    for (const auto& [name, value] :
         {std::pair{"XDG_RUNTIME_DIR", savedRuntime}, {"DISPLAY", savedDisplay}}) {
        // An empty saved value is restored as unset, so a variable that was set but empty comes
        // back unset.
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
}

TEST_F(HelpClientTest, SecondViewerHandsItsFileToTheFirstAndExits) {
    ASSERT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
    const auto first = QueryViewer(m_socket);
    ASSERT_TRUE(first);
    const QString other = WriteTextFile(m_dir.filePath(QStringLiteral("other.hlp")), kPage);

    const struct {
        const char* what;
        QStringList arguments;
        QString fileAfter;
    } cases[] = {
        {"with a file", {QStringLiteral("--socket"), m_socket, other}, other},
        {"without a file", {QStringLiteral("--socket"), m_socket}, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess second;
        second.start(QStringLiteral(ZINTOK_HELP_VIEWER), c.arguments);
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitCode(), 0);
        const auto status = QueryViewer(m_socket);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->pid, first->pid);
        EXPECT_EQ(status->file, c.fileAfter);
    }
    // The file handed over keeps the window until the user closes it: the game's release alone
    // does not end the viewer.
    EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_QUIT, 0), TRUE);
    // The quit removes the game's hold, but the handed-over file still holds the viewer. TearDown
    // therefore ends it with SIGTERM.
    EXPECT_EQ(Holders(), 1);
}

// The viewer started directly, to talk to it in raw requests and read what it logs.
class ViewerRequestTest : public HelpClientTest {
protected:
    void SetUp() override {
        HelpClientTest::SetUp();
        // The read channel is standard error, which is where the viewer logs its refusals.
        m_viewer.setReadChannel(QProcess::StandardError);
        m_viewer.start(QStringLiteral(ZINTOK_HELP_VIEWER), {QStringLiteral("--socket"), m_socket});
        ASSERT_TRUE(m_viewer.waitForStarted());
        // The fixture waits until the viewer answers a status query, so no test sends a request
        // before it listens.
        ASSERT_TRUE(WaitUntil([&] { return QueryViewer(m_socket).has_value(); }));
    }
    void TearDown() override {
        const qint64 pid = m_viewer.processId();
        // terminate() sends SIGTERM. The pid was read before the process stopped, for the report
        // check.
        m_viewer.terminate();
        m_viewer.waitForFinished();
        if (pid > 0) {
            ExpectEndedWithoutReports(pid, "the help viewer");
        }
        HelpClientTest::TearDown();
    }
    QProcess m_viewer;
};

TEST_F(ViewerRequestTest, BadRequestsAreRefusedAndTheViewerStays) {
    // The folder and the FIFO both end in .hlp, so only a check of the file's type can turn them
    // down. Opening a FIFO for reading could also block until a writer appears.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.hlp")));
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.hlp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString notes = WriteTextFile(m_dir.filePath(QStringLiteral("notes.txt")), kPage);
    const QByteArray dir = QFile::encodeName(m_dir.path());

    // Refused requests include an unknown or lower-case command, an empty line, SHOW with no path,
    // relative paths, a non-.hlp file, a folder, a FIFO, a missing file, a path with escape bytes,
    // RELEASE with an argument, over-long lines and paths, and malformed, unknown or repeated
    // options.
    const QByteArray requests[] = {
        "HELLO\n",
        "\n",
        "SHOW\n",
        "SHOW \n",
        "show " + dir + "/zintok.hlp\n",
        "SHOW zintok.hlp\n",
        "SHOW ../zintok.hlp\n",
        "SHOW " + QFile::encodeName(notes) + "\n",
        "SHOW /etc/passwd\n",
        "SHOW " + dir + "/folder.hlp\n",
        "SHOW " + QFile::encodeName(fifo) + "\n",
        "SHOW " + dir + "/missing.hlp\n",
        "SHOW " + dir + "/zintok.hlp\x1b[2J\n",
        "RELEASE now\n",
        QByteArray(5000, 'A') + "\n",
        "SHOW " + dir + "/" + QByteArray(4100, 'x') + ".hlp\n",
        "SHOW frame=1,2,3 " + dir + "/zintok.hlp\n",
        "SHOW frame=1,2,3,4 keep=a,b,c,d " + dir + "/zintok.hlp\n",
        "SHOW size=1,2,3,4 " + dir + "/zintok.hlp\n",
        "OPEN frame=1,2,3,4 frame=1,2,3,4 " + dir + "/zintok.hlp\n",
    };
    for (const QByteArray& request : requests) {
        SCOPED_TRACE(request.left(60).toStdString());
        const auto reply = AskViewer(m_socket, request);
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->startsWith("ERR ")) << reply->toStdString();
    }

    // After every refusal, nothing holds the viewer and nothing is shown, so a refused SHOW takes
    // no hold.
    const auto status = QueryViewer(m_socket);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->holders, 0);
    EXPECT_FALSE(status->shown);
    // Good requests are still served. One connection asks both: a connection that showed help
    // and closes lets go of the viewer, which then quits, as it should.
    QLocalSocket holder;
    holder.connectToServer(m_socket);
    ASSERT_TRUE(holder.waitForConnected(3000));
    holder.write("SHOW " + QFile::encodeName(m_helpFile) + "\nSHOW frame=0,0,300,200 " +
                 "keep=10,60,280,80 " + QFile::encodeName(m_helpFile) + "\n");
    QByteArray answers;
    // Reads in 50 ms steps until two reply lines have arrived. The exact "OK\nOK\n" then rules out
    // any extra or split reply.
    ASSERT_TRUE(WaitUntil([&] {
        holder.waitForReadyRead(50);
        answers += holder.readAll();
        return answers.count('\n') >= 2;
    })) << answers.toStdString();
    EXPECT_EQ(answers, "OK\nOK\n");
    EXPECT_EQ(m_viewer.state(), QProcess::Running);

    QByteArray log;
    // Exactly one "refused" log line per request, no fewer and no more. The wait is needed because
    // the log arrives on stderr after the replies.
    const auto refusals = static_cast<qsizetype>(std::size(requests));
    EXPECT_TRUE(WaitUntil([&] {
        m_viewer.waitForReadyRead(50);
        log += m_viewer.readAllStandardError();
        return log.count("zintok-help: refused") >= refusals;
    })) << log.toStdString();
    EXPECT_EQ(log.count("zintok-help: refused"), refusals);
    EXPECT_FALSE(log.contains('\x1b')) << "control bytes are escaped in the log";
}

TEST_F(ViewerRequestTest, OversizedRequestIsAnsweredOnceAndTheNextOneIsServed) {
    // One line of 12288 bytes, followed by STATUS on the same connection. The long line must get a
    // single ERR, not one per chunk read, and STATUS must then be parsed from a fresh start and
    // answered with "OK pid=".
    const QByteArray requests = QByteArray(3 * 4096, 'S') + "\nSTATUS\n";
    QLocalSocket socket;
    socket.connectToServer(m_socket);
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write(requests);
    QList<QByteArray> replies;
    ASSERT_TRUE(WaitUntil([&] {
        socket.waitForReadyRead(50);
        while (socket.canReadLine()) {
            replies.append(socket.readLine().trimmed());
        }
        return replies.size() >= 2;
    }));
    EXPECT_TRUE(replies[0].startsWith("ERR "));
    EXPECT_TRUE(replies[1].startsWith("OK pid="));
}

TEST_F(ViewerRequestTest, SilentClientsNeitherBlockTheGamesHelpNorStay) {
    std::vector<int> silent;
    // Forty connections that never send anything. The game's show must still be served while they
    // are open, and they must not count as holders.
    for (int i = 0; i < 40; ++i) {
        const int fd = ConnectRaw(m_socket);
        ASSERT_GE(fd, 0);
        silent.push_back(fd);
    }
    EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), TRUE);
    // Each silent connection must in time be closed from the viewer's side, which ClosedByPeer
    // detects.
    EXPECT_TRUE(WaitUntil([&] { return std::all_of(silent.begin(), silent.end(), ClosedByPeer); }))
        << "a client that says nothing is let go";
    EXPECT_EQ(Holders(), 1);
    for (const int fd : silent)
        ::close(fd);
}

TEST_F(ViewerRequestTest, ClientThatNeverReadsItsAnswersIsCutOff) {
    const int fd = ConnectRaw(m_socket);
    ASSERT_GE(fd, 0);
    // 4096 STATUS lines of 7 bytes each, 28672 bytes per send, whose replies are never read, so
    // the viewer's outgoing buffer fills.
    const QByteArray requests = QByteArray("STATUS\n").repeated(4096);
    // The loop stops once the viewer cuts the connection, after 4 << 20 = 4194304 bytes sent, or
    // after 30 s.
    const qint64 limit = 4 << 20;
    qint64 sent = 0;
    bool cut = false;
    const QDeadlineTimer deadline(30000);
    while (!cut && sent < limit && !deadline.hasExpired()) {
        // Waits up to 100 ms for room to write. A timeout simply tries again, bounded by the
        // deadline.
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        // MSG_NOSIGNAL turns a dropped connection into an error return instead of SIGPIPE. EAGAIN
        // and EINTR only mean retry; any other error counts as the cut.
        const ssize_t n = ::send(fd, requests.constData(), static_cast<size_t>(requests.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            cut = true;
    }
    ::close(fd);
    EXPECT_TRUE(cut) << sent << " bytes of requests taken without a reply read";
    EXPECT_TRUE(QueryViewer(m_socket).has_value()) << "the viewer serves the others";
}

TEST_F(ViewerRequestTest, SocketIsOpenOnlyToItsUser) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m_socket).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    // No group or other permission bits may be set on the socket, and its owner must be the
    // effective user.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(HelpClientTest, SocketFolderOthersCanEnterIsRefused) {
    // The folder becomes enterable by others. The viewer must then refuse to start, exit non-zero
    // and leave no socket. A show from the client must fail the same way.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    QProcess viewer;
    viewer.start(QStringLiteral(ZINTOK_HELP_VIEWER), {QStringLiteral("--socket"), m_socket});
    ASSERT_TRUE(viewer.waitForFinished(10000));
    EXPECT_NE(viewer.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(m_socket));

    EXPECT_EQ(AfxCallHelpViewer(HelpPath(), HELP_CONTENTS, 0), FALSE);
    EXPECT_FALSE(QFile::exists(m_socket));
}

// The socket's folder, without any viewer: the runtime directory or a private one of our own.
class RuntimeDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        Remember("XDG_RUNTIME_DIR");
        Remember("TMPDIR");
        ::setenv("TMPDIR", QFile::encodeName(m_dir.path()).constData(), 1);
        // The expected fallback is the name followed by the effective uid; for uid 1000 it is
        // "<folder>/zintok-1000".
        m_fallback = m_dir.filePath(QStringLiteral("zintok-%1").arg(::geteuid()));
    }
    void TearDown() override {
        // Restores every remembered variable in the order it was remembered; one that was unset
        // before is unset again.
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    void Remember(const char* name) {
        const char* value = std::getenv(name);
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    static std::string Local8(const QString& path) { return QFile::encodeName(path).toStdString(); }

    QTemporaryDir m_dir{QStringLiteral("/tmp/zr-XXXXXX")};
    QString m_fallback;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(RuntimeDirectoryTest, PrivateRuntimeDirectoryIsUsed) {
    // With neither display variable set, the path must be the runtime folder plus "/zintok-help".
    Remember("DISPLAY"); // no display: the socket's name alone
    Remember("WAYLAND_DISPLAY");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", Local8(runtime).c_str(), 1);
    std::string path, error;
    ASSERT_TRUE(help_channel::DefaultSocketPath(path, error)) << error;
    EXPECT_EQ(path, Local8(runtime) + "/zintok-help");
}

TEST_F(RuntimeDirectoryTest, EveryDisplayHasASocketOfItsOwn) {
    Remember("DISPLAY");
    Remember("WAYLAND_DISPLAY");
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", Local8(runtime).c_str(), 1);
    const struct {
        const char* x11;
        const char* wayland;
    } displays[] = {
        {nullptr, nullptr},      {":1", nullptr},        {":2", nullptr},
        {":1", "wayland-0"},     {nullptr, "wayland-0"}, {"localhost:10.0", nullptr},
        {"/tmp/.X11-unix/X0", nullptr}, {nullptr, "/run/user/1/wayland-1"},
    };
    std::set<std::string> paths;
    for (const auto& d : displays) {
        SCOPED_TRACE(std::string(d.x11 ? d.x11 : "-") + " " + (d.wayland ? d.wayland : "-"));
        for (const auto& [name, value] :
             {std::pair{"DISPLAY", d.x11}, {"WAYLAND_DISPLAY", d.wayland}}) {
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        }
        std::string path, again, error;
        // Two calls must give the same path. The last '/' must sit right after the runtime folder,
        // so no display value creates a subfolder, and no two displays may share a path.
        ASSERT_TRUE(help_channel::DefaultSocketPath(path, error)) << error;
        ASSERT_TRUE(help_channel::DefaultSocketPath(again, error)) << error;
        EXPECT_EQ(path, again);
        EXPECT_EQ(path.rfind('/'), Local8(runtime).size()) << path << ": not in the runtime folder";
        EXPECT_TRUE(paths.insert(path).second) << path << " is shared with another display";
    }
}

TEST_F(RuntimeDirectoryTest, WithoutAPrivateRuntimeDirectoryOneIsMade) {
    const QString open = m_dir.filePath(QStringLiteral("open"));
    // mkdir's mode is reduced by the umask, so the separate chmod is what sets exactly 0755.
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    // Unset, empty, relative and missing values of XDG_RUNTIME_DIR must all lead to the fallback.
    // It is created on the first round and accepted as it stands on the later ones.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative", "/no/such/dir"}) {
        SCOPED_TRACE(xdg ? xdg : "unset");
        if (xdg) {
            ::setenv("XDG_RUNTIME_DIR", xdg, 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        std::string dir, error;
        ASSERT_TRUE(help_channel::PrivateRuntimeDirectory(dir, error)) << error;
        EXPECT_EQ(dir, Local8(m_fallback));
        struct stat st {};
        // lstat, not stat, so a link to a private directory would not pass as one.
        ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    ::setenv("XDG_RUNTIME_DIR", Local8(open).c_str(), 1); // open to others: not used
    std::string dir, error;
    ASSERT_TRUE(help_channel::PrivateRuntimeDirectory(dir, error)) << error;
    EXPECT_EQ(dir, Local8(m_fallback));
}

TEST_F(RuntimeDirectoryTest, UnsafeFallbackIsRefused) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const QByteArray fallback = QFile::encodeName(m_fallback);
    const QByteArray elsewhere = QFile::encodeName(m_dir.filePath(QStringLiteral("elsewhere")));
    ASSERT_EQ(::mkdir(elsewhere.constData(), 0700), 0);

    const struct {
        const char* what;
        std::function<void()> make;
        bool needsRoot;
    } cases[] = {
        {"open to others",
         [&] {
             ::mkdir(fallback.constData(), 0700);
             ::chmod(fallback.constData(), 0777);
         },
         false},
        {"a link", [&] { ::symlink(elsewhere.constData(), fallback.constData()); }, false},
        {"a file", [&] { WriteTextFile(m_fallback, "x"); }, false},
        {"another user's",
         [&] {
             ::mkdir(fallback.constData(), 0700);
             // A failed ASSERT here returns only from the lambda. The check after it still runs
             // and the failure is still recorded.
             ASSERT_EQ(::chown(fallback.constData(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Not skipped where it cannot run: a green run then means every case ran.
        if (c.needsRoot && ::geteuid() != 0) {
            ADD_FAILURE() << "this case needs root: only root can give a folder to another user; "
                             "run the tests as root";
            continue;
        }
        // make builds the fallback in one bad form. The rmdir and unlink after the check remove
        // whichever kind it was, with errors ignored, so the next case starts with no fallback.
        c.make();
        std::string dir, error;
        EXPECT_FALSE(help_channel::PrivateRuntimeDirectory(dir, error));
        // A refusal must come with a message, not just a false result.
        EXPECT_FALSE(error.empty());
        ::rmdir(fallback.constData());
        ::unlink(fallback.constData());
    }
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0); // the viewers started by the tests inherit it
    // QCoreApplication is created before the tests run, for the QProcess and QLocalSocket objects
    // they use. setenv's last argument of 0 keeps any QT_QPA_PLATFORM the caller already set.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
