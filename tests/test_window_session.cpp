// Ended from outside: SIGTERM, SIGINT and SIGHUP bring the save question as the close box does;
// the desktop session's end saves with or without it, over any box; a request nobody answers
// still saves; a close during the help call's wait comes after it; a failed save is told over
// the window, and a wait for another copy keeps the window alive.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "dictionary/file_faults.h"
#include "platform/afxhelp.h"
#include "platform/afxsession.h"
#include "platform/shell_services.h"
#include "tests/window_fixture.h"

extern char** environ;

namespace {
// As from a terminal, whatever started the tests: Ctrl+C and a hang-up are heard.
const bool kSignalsHeard = [] {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    return true;
}();

const char* const kSaveQuestion = "New words were added to the dictionary.  Save them?";
const std::string kSaved = "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n";

// Plays one game in which BACDEF, on the keys of ABCDEF, is accepted as a new word.
void AddBacdef(CKeypadDlg& dlg) {
    SeedToDraw(dlg, "ABCDEF");
    Press(dlg, IDC_NEWGAME);
    Spell(dlg, "BACDEF");
    Press(dlg, IDC_ENTER);
}

bool Closed(const CKeypadDlg& window) {
    return window.m_hWnd == nullptr || !WidgetOf(&window)->isVisible();
}
} // namespace

TEST_F(WindowTest, TerminationSignalsBringTheSaveQuestionAsTheCloseBoxDoes) {
    AfxInstallSessionEnd();
    const std::string original = ReadDictionary();
    const struct {
        int signal;
        int answer;
    } cases[] = {{SIGTERM, IDYES}, {SIGHUP, IDNO}, {SIGINT, IDYES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        WriteDictionary(original);
        boxes->boxes.clear();
        CKeypadDlg window;
        app.m_pMainWnd = &window;
        const int result = RunModal(window, [&] {
            AddBacdef(window);
            ASSERT_EQ(boxes->boxes.size(), 2u) << "the question and the solved box";
            boxes->answers = {c.answer};
            std::raise(c.signal);
            EXPECT_TRUE(WaitFor([&] { return Closed(window); }));
        });
        EXPECT_EQ(result, IDOK);
        ASSERT_EQ(boxes->boxes.size(), 3u);
        EXPECT_EQ(boxes->boxes[2].text, kSaveQuestion);
        EXPECT_EQ(boxes->boxes[2].owner, &window);
        EXPECT_EQ(ReadDictionary(), c.answer == IDYES ? kSaved : original);
    }

    // Without new words the signal closes the window at once, asking nothing.
    boxes->boxes.clear();
    CKeypadDlg window;
    app.m_pMainWnd = &window;
    EXPECT_EQ(RunModal(window,
                       [&] {
                           std::raise(SIGTERM);
                           EXPECT_TRUE(WaitFor([&] { return Closed(window); }));
                       }),
              IDOK);
    EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(WindowTest, ATerminationSignalWaitsUntilAnOpenBoxIsClosed) {
    AfxInstallSessionEnd();
    const int result = RunModal(dlg, [&] {
        AddBacdef(dlg);
        bool waited = false;
        ModalWatcher watcher([&](QWidget* about) {
            std::raise(SIGTERM);
            EXPECT_TRUE(WaitFor([] { return AfxSessionClosePending(); }));
            // The request is seen and waits: the box is still open and nothing was asked.
            waited = about->isVisible() && boxes->boxes.size() == 2 && !Closed(dlg);
            QTest::keyClick(about, Qt::Key_Escape);
        });
        Press(dlg, IDC_ABOUT);
        EXPECT_TRUE(waited);
        EXPECT_TRUE(WaitFor([&] { return Closed(dlg); }));
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(boxes->boxes.size(), 3u);
    EXPECT_EQ(boxes->boxes[2].text, kSaveQuestion);
    EXPECT_EQ(ReadDictionary(), kSaved);
}

// Real boxes: a signal during "Is it really a word?" waits for that answer and the next box.
TEST_F(WindowTest, ATerminationSignalWaitsForTheRealBoxesOfAGame) {
    AfxInstallSessionEnd();
    UseRealBoxes();
    QStringList texts;
    const int result = RunModal(dlg, [&] {
        SeedToDraw(dlg, "ABCDEF");
        Press(dlg, IDC_NEWGAME);
        Spell(dlg, "BACDEF");
        ModalWatcher watcher([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            texts << box->text();
            if (texts.size() == 1) {
                std::raise(SIGTERM);
                EXPECT_TRUE(WaitFor([] { return AfxSessionClosePending(); }));
            }
            box->button(box->buttons().size() > 1 ? QMessageBox::Yes : QMessageBox::Ok)->click();
        });
        Press(dlg, IDC_ENTER);
        EXPECT_TRUE(WaitFor([&] { return Closed(dlg); }));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("\"BACDEF\" was not found in the dictionary.  Is "
                                                 "it really a word?"),
                                  QStringLiteral("Congratulations!  You solved the puzzle!"),
                                  QString::fromLatin1(kSaveQuestion)}));
    EXPECT_EQ(ReadDictionary(), kSaved);
}

TEST_F(WindowTest, TheSessionsEndAsksWhenItMayAndElseSavesUnasked) {
    const std::string original = ReadDictionary();
    const struct {
        const char* how;
        bool interactionAllowed;
        bool inAboutBox;
        size_t questions;
    } cases[] = {
        {"interaction allowed", true, false, 1},
        {"no interaction", false, false, 0},
        // A box is open: the answer cannot wait for the player, so the default is taken.
        {"interaction allowed, a box open", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        WriteDictionary(original);
        boxes->boxes.clear();
        CKeypadDlg window;
        app.m_pMainWnd = &window;
        const int result = RunModal(window, [&] {
            AddBacdef(window);
            boxes->boxes.clear();
            boxes->answers = {IDYES};
            if (c.inAboutBox) {
                ModalWatcher watcher([&](QWidget* about) {
                    AfxEndSession(c.interactionAllowed);
                    QTest::keyClick(about, Qt::Key_Escape);
                });
                Press(window, IDC_ABOUT);
            } else {
                AfxEndSession(c.interactionAllowed);
            }
            EXPECT_TRUE(WaitFor([&] { return Closed(window); }));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(boxes->boxes.size(), c.questions);
        EXPECT_EQ(ReadDictionary(), kSaved);
        EXPECT_FALSE(AfxSessionEndsUnattended());
    }
}

TEST_F(WindowTest, AFailedSaveIsToldOverTheWindowAndRetried) {
    const std::string dictionary = Folder() + "/qorvex.dat";
    const int result = RunModal(dlg, [&] {
        AddBacdef(dlg);
        // Made read-only after the load: not replaced, not even by root.
        ASSERT_EQ(chmod(dictionary.c_str(), 0444), 0);
        boxes->answers = {IDYES, IDRETRY};
        boxes->onShow = [&](const MessageBoxRequest& request) {
            if (request.caption == "Zintok - Error")
                chmod(dictionary.c_str(), 0644); // the player clears the way, then retries
        };
        Press(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(boxes->boxes.size(), 4u) << "question, solved, save question, failure";
    const MessageBoxRequest& failure = boxes->boxes[3];
    EXPECT_EQ(failure.text, "Cannot save dictionary file " + dictionary + ": " + dictionary +
                                " is read-only.  The file is unchanged.  Retry saves again; "
                                "Cancel closes without saving.");
    EXPECT_EQ(failure.flags, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(failure.owner, &dlg);
    EXPECT_EQ(ReadDictionary(), kSaved);
    EXPECT_FALSE(FolderHas("qorvex.tmp"));
}

namespace {
// Closes a real box as a player would: No to a question, Cancel to a failure, else OK/Escape.
void CloseBox(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        for (const auto button : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
            if (QAbstractButton* b = box->button(button)) {
                b->click();
                return;
            }
        }
    }
    QTest::keyClick(modal, Qt::Key_Escape);
}

QString TextOfBox(QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box != nullptr ? box->text() : modal->windowTitle();
}

// Should a box never close (the code under test misbehaving), it is closed after a while, so the
// test ends and reports instead of hanging.
class BoxRescue {
public:
    BoxRescue() {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (qobject_cast<QMessageBox*>(modal) != nullptr ||
                    modal->windowTitle() != "Zintok")
                    CloseBox(modal);
            }
        });
        m_timer.start(8000);
    }

private:
    QTimer m_timer;
};
} // namespace

// A logout (no interaction allowed, or a box open) over every box the game can show: the words
// the player accepted are on the disk by the time the session's end returns, for the session
// manager may end the program right after. A word whose question is still open is not accepted.
TEST_F(WindowTest, ALogoutOverEveryBoxTheGameShowsSavesEveryAcceptedWord) {
    UseRealBoxes();
    const std::string original = ReadDictionary();
    const std::string dictionary = Folder() + "/qorvex.dat";
    const std::string withBacdef = kSaved;
    const std::string withBoth = "ABCDEF\r\nBACDEF\r\nCABDEF\r\nKEYPAD\r\nBUTTON\r\n";
    const auto newWord = [](CKeypadDlg& w) {
        SeedToDraw(w, "ABCDEF");
        Press(w, IDC_NEWGAME);
        Spell(w, "CABDEF");
        Press(w, IDC_ENTER);
    };
    const struct {
        const char* box;
        std::function<void(CKeypadDlg&)> open;
        QString starts; // the box's text (or title) starts so
        std::string saved;
        std::function<void()> inBox; // what the player did before the logout came
    } cases[] = {
        {"Is it really a word?", newWord, QStringLiteral("\"CABDEF\" was not found"), withBacdef,
         nullptr},
        {"the solved box of a new word", newWord, QStringLiteral("Congratulations"), withBoth,
         nullptr},
        {"the solved box of a dictionary word",
         [](CKeypadDlg& w) {
             SeedToDraw(w, "ABCDEF");
             Press(w, IDC_NEWGAME);
             Spell(w, "ABCDEF");
             Press(w, IDC_ENTER);
         },
         QStringLiteral("Congratulations"), withBacdef, nullptr},
        {"the invalid-word box",
         [](CKeypadDlg& w) {
             Press(w, IDC_NEWGAME);
             Press(w, IDC_ENTER);
         },
         QStringLiteral("\""), withBacdef, nullptr},
        {"the give-up box",
         [](CKeypadDlg& w) {
             Press(w, IDC_NEWGAME);
             Press(w, IDC_GIVEUP);
         },
         QStringLiteral("The word was"), withBacdef, nullptr},
        {"the About box", [](CKeypadDlg& w) { Press(w, IDC_ABOUT); }, QStringLiteral("About"),
         withBacdef, nullptr},
        {"the help failure", [](CKeypadDlg& w) { Press(w, IDC_HELP); },
         QStringLiteral("Failed to launch help."), withBacdef, nullptr},
        {"the save question", [](CKeypadDlg& w) { Press(w, IDOK); },
         QString::fromLatin1(kSaveQuestion), withBacdef, nullptr},
        {"the failure of the save",
         [&](CKeypadDlg& w) {
             chmod(dictionary.c_str(), 0444);
             Press(w, IDOK);
         },
         QStringLiteral("Cannot save"), withBacdef, [&] { chmod(dictionary.c_str(), 0644); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        WriteDictionary(original);
        CKeypadDlg window;
        app.m_pMainWnd = &window;
        std::string atLogout = "(no logout)";
        const BoxRescue rescue;
        const int result = RunModal(window, [&] {
            {
                ModalWatcher accept([](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    box->button(box->buttons().size() > 1 ? QMessageBox::Yes : QMessageBox::Ok)
                        ->click();
                });
                AddBacdef(window);
            }
            ModalWatcher watcher([&](QWidget* modal) {
                if (!TextOfBox(modal).startsWith(c.starts)) {
                    // On the way to the box: Yes to the question, OK to the rest.
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_NE(box, nullptr) << TextOfBox(modal).toStdString();
                    box->button(box->buttons().size() > 1 ? QMessageBox::Yes : QMessageBox::Ok)
                        ->click();
                    return;
                }
                if (c.inBox)
                    c.inBox();
                AfxEndSession(false);
                atLogout = ReadDictionary();
                CloseBox(modal);
            });
            c.open(window);
            EXPECT_TRUE(WaitFor([&] { return Closed(window); }));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(atLogout, c.saved) << "the file when the session's end returned";
        EXPECT_EQ(ReadDictionary(), c.saved);
        EXPECT_FALSE(AfxSessionEndsUnattended()) << "only until that window is gone";
    }
    chmod(dictionary.c_str(), 0644);
}

// A signal during a box that nobody closes (a shutdown, the player away): the words are saved
// unasked soon after, and the game ends, before a shutdown's SIGKILL can come.
TEST_F(WindowTest, ATerminationSignalNobodyAnswersSavesTheWordsThenEndsTheGame) {
    AfxInstallSessionEnd();
    UseRealBoxes();
    AfxSetSessionEndWaitForTesting(300);
    const std::string original = ReadDictionary();
    for (const bool aboutOpen : {true, false}) {
        SCOPED_TRACE(aboutOpen ? "the About box open" : "the save question unanswered");
        WriteDictionary(original);
        CKeypadDlg window;
        app.m_pMainWnd = &window;
        QStringList left; // the boxes left open for nobody to answer
        const BoxRescue rescue;
        const auto run = [&] {
            RunModal(window, [&] {
                {
                    ModalWatcher accept([](QWidget* modal) {
                        auto* box = qobject_cast<QMessageBox*>(modal);
                        box->button(box->buttons().size() > 1 ? QMessageBox::Yes : QMessageBox::Ok)
                            ->click();
                    });
                    AddBacdef(window);
                }
                ModalWatcher nobody([&](QWidget* modal) { left << TextOfBox(modal); });
                if (aboutOpen) {
                    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
                    Press(window, IDC_ABOUT);
                } else {
                    std::raise(SIGTERM);
                }
                WaitFor([&] { return ReadDictionary() == kSaved; }, 5000);
            });
        };
        EXPECT_THROW(run(), CReturnToStartup) << "the game ends";
        EXPECT_EQ(ReadDictionary(), kSaved);
        EXPECT_EQ(left, QStringList{aboutOpen ? QStringLiteral("About Zintok")
                                              : QString::fromLatin1(kSaveQuestion)});
    }
    AfxSetSessionEndWaitForTesting(0);
}

namespace {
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
                WaitFor([] { return AfxSessionClosePending(); }, 1000);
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
        if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back(std::string("LD_PRELOAD=") + ZINTOK_FS_FAULTS);
    env.push_back("ZINTOK_FAULT_STOP_IN_FSYNC=1");
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                  ":verify_asan_link_order=0");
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
    std::set<CString> clockWhileSaving;
    QTimer clock; // the wall clock moves on; the window's own timer shows it
    QObject::connect(&clock, &QTimer::timeout, [&] {
        SetNow(Now() + 1);
        if (phase == Saving)
            clockWhileSaving.insert(TextOf(dlg, IDC_CURRENT));
    });
    const int result = RunModal(dlg, [&] {
        AddBacdef(dlg);
        boxes->answers = {IDYES, IDRETRY};
        boxes->onShow = [&](const MessageBoxRequest& request) {
            if (request.text == kSaveQuestion) {
                phase = Saving;
            } else if (request.caption == "Zintok - Error") {
                phase = Told;
                kill(other, SIGCONT); // the player lets the other copy finish, then retries
            }
        };
        clock.start(100);
        Press(dlg, IDOK);
    });
    clock.stop();
    done = true;
    rescue.join();
    SetSaveLockWaitForTesting(0);
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(phase, Told) << "the wait was told";
    EXPECT_GE(clockWhileSaving.size(), 2u) << "the window's clock went on during the wait";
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
