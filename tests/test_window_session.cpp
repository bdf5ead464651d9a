// Ended from outside: SIGTERM, SIGINT and SIGHUP bring the save question as the close box does;
// the desktop session's end saves with or without it, over any box; a request nobody answers
// still saves; a failed save is told over the window.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sys/stat.h>

#include "platform/testing.h"
#include "tests/window_fixture.h"

namespace {
// As from a terminal, whatever started the tests: Ctrl+C and a hang-up are heard.
const bool kSignalsHeard = [] {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    return true;
}();

const std::string kSaved = "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n";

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
            EXPECT_EQ(RunModal(window, [&] {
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
                WaitFor([&] { return ReadDictionary() == kSaved; });
            }), kLeftOpen);
        };
        EXPECT_THROW(run(), CReturnToStartup) << "the game ends";
        EXPECT_EQ(ReadDictionary(), kSaved);
        EXPECT_EQ(left, QStringList{aboutOpen ? QStringLiteral("About Zintok")
                                              : QString::fromLatin1(kSaveQuestion)});
    }
    AfxSetSessionEndWaitForTesting(0);
}
