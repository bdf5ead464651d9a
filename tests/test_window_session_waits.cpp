// Waits that keep the window alive: a close request during the help call's wait comes after it;
// Exit waits for another copy stopped in the middle of its save, then tells the player.
#include <QApplication>
#include <QFile>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "dictionary/file_faults.h"
#include "platform/testing.h"
#include "tests/window_fixture.h"

extern char** environ;

namespace {
const std::string kSaved = "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n";

// A help viewer that is slow to start: it listens only once the test lets it (a file beside its
// socket), then answers every request with OK, and ends with its first client.
const char* const kSlowViewer = R"(
import os, socket, sys, time
path = sys.argv[sys.argv.index("--socket") + 1]
deadline = time.monotonic() + 20
while not os.path.exists(path + ".go"):
    if time.monotonic() > deadline:
        sys.exit(1)
    time.sleep(0.01)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(8)
server.settimeout(20)
client, _ = server.accept()
client.settimeout(20)
pending = b""
while True:
    data = client.recv(4096)
    if not data:
        break
    pending += data
    while b"\n" in pending:
        line, pending = pending.split(b"\n", 1)
        client.sendall(b"OK\n")
)";
} // namespace

// SIGTERM or the close box while the help call waits for the viewer to start: the request comes
// after the wait, as one during a box does; the help is shown and released without a failure.
TEST_F(WindowTest, ACloseRequestDuringTheHelpCallsWaitComesAfterIt) {
    AfxInstallSessionEnd();
    const std::string original = ReadDictionary();
    {
        QFile help(QString::fromStdString(Folder() + "/zintok.hlp"));
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        help.write("Zintok help\n");
    }
    const QString viewer = QString::fromStdString(Folder() + "/slow-viewer");
    {
        QFile script(viewer);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!") + ZINTOK_SYSTEM_PYTHON + "\n" + kSlowViewer);
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    int n = 0;
    for (const bool signal : {true, false}) {
        SCOPED_TRACE(signal ? "SIGTERM" : "the close box");
        WriteDictionary(original);
        const std::string socket = Folder() + "/help" + std::to_string(++n);
        AfxSetHelpViewerForTesting(viewer.toStdString(), socket, 5000);
        boxes->boxes.clear();
        CKeypadDlg window;
        app.m_pMainWnd = &window;
        bool heldBack = false;
        const int result = RunModal(window, [&] {
            AddBacdef(window);
            boxes->boxes.clear();
            boxes->answers = {IDYES};
            QTimer::singleShot(50, [&] { // inside the help call's wait
                if (signal)
                    std::raise(SIGTERM);
                else
                    WidgetOf(&window)->close();
                WaitFor([] { return AfxSessionClosePending(); });
                heldBack = AfxSessionClosePending() && !Closed(window) && boxes->boxes.empty();
                QFile go(QString::fromStdString(socket + ".go"));
                go.open(QIODevice::WriteOnly);
            });
            Press(window, IDC_HELP);
            EXPECT_TRUE(WaitFor([&] { return Closed(window); }));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(heldBack) << "the request waited for the help call";
        ASSERT_EQ(boxes->boxes.size(), 1u)
            << "the save question, and no help failure: " << boxes->boxes.back().text;
        EXPECT_EQ(boxes->boxes[0].text, kSaveQuestion);
        EXPECT_EQ(ReadDictionary(), kSaved);
    }
    AfxSetHelpViewerForTesting("", "", 0);
}

namespace {
// Another copy of the game's save, as a process of its own, that stops (SIGSTOP, as a debugger
// stops it) in the middle of its save, holding the lock.
pid_t StartCopyThatStopsWhileSaving(const std::string& folder, const char* word) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back(std::string("LD_PRELOAD=") + ZINTOK_FS_FAULTS);
    env.push_back("ZINTOK_FAULT_STOP_IN_FSYNC=1");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string saver = ZINTOK_DICTFILE_SAVER, where = folder, added = word;
    char* argv[] = {saver.data(), where.data(), added.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
} // namespace

// Another copy stopped while it saves holds the lock: Exit waits with the window alive (its clock
// goes on), then tells the player, who lets the other copy go on and retries: both copies' words
// are saved.
TEST_F(WindowTest, AnotherCopyStoppedWhileSavingIsWaitedForWithTheWindowAlive) {
    const pid_t other = StartCopyThatStopsWhileSaving(Folder(), "CABDEF");
    ASSERT_GT(other, 0);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, WUNTRACED), other);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the other copy stopped in its save";
    std::atomic<bool> done{false};
    std::thread rescue([&] { // should the wait never end, the other copy goes on at last
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(other, SIGCONT);
    });

    SetSaveLockWaitForTesting(2000);
    enum { Playing, Saving, Told } phase = Playing;
    // The time moves on as the save begins; only a tick of the window's own one-second timer
    // during the two-second wait can show it by the time the wait is told.
    CString shownAsSaving, shownWhenTold;
    const int result = RunModal(dlg, [&] {
        AddBacdef(dlg);
        boxes->answers = {IDYES, IDRETRY};
        boxes->onShow = [&](const MessageBoxRequest& request) {
            if (request.text == kSaveQuestion) {
                phase = Saving;
                shownAsSaving = TextOf(dlg, IDC_CURRENT);
                SetNow(Now() + 60);
            } else if (request.caption == "Zintok - Error") {
                phase = Told;
                shownWhenTold = TextOf(dlg, IDC_CURRENT);
                kill(other, SIGCONT); // the player lets the other copy finish, then retries
            }
        };
        Press(dlg, IDOK);
    });
    done = true;
    rescue.join();
    SetSaveLockWaitForTesting(0);
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(phase, Told) << "the wait was told";
    EXPECT_NE(shownWhenTold, shownAsSaving) << "the window's clock went on during the wait";
    ASSERT_EQ(boxes->boxes.size(), 4u) << "question, solved, save question, the wait told";
    const std::string& text = boxes->boxes[3].text;
    const std::string start = "Cannot save dictionary file " + Folder() +
                              "/qorvex.dat: another copy of Zintok has been saving it for 2 "
                              "seconds and has not finished.  The file is unchanged.  The new "
                              "words are kept in " +
                              Folder() + "/qorvex.tmp.";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(boxes->boxes[3].owner, &dlg);
    const std::string saved = ReadDictionary();
    EXPECT_NE(saved.find("BACDEF\r\n"), std::string::npos);
    EXPECT_NE(saved.find("CABDEF\r\n"), std::string::npos);
    EXPECT_FALSE(FolderHas("qorvex.tmp"));
}
