// Ended from outside: SIGTERM and SIGHUP bring the save question as the close box does; the
// desktop session's end saves with or without it; a failed save is told over the window.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

#include "platform/afxsession.h"
#include "tests/window_fixture.h"

namespace {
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
    } cases[] = {{SIGTERM, IDYES}, {SIGHUP, IDNO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal == SIGTERM ? "SIGTERM" : "SIGHUP");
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
    const std::string tempFolder = Folder() + "/qorvex.tmp";
    ASSERT_EQ(mkdir(tempFolder.c_str(), 0700), 0);
    const int result = RunModal(dlg, [&] {
        AddBacdef(dlg);
        boxes->answers = {IDYES, IDRETRY};
        boxes->onShow = [&](const MessageBoxRequest& request) {
            if (request.caption == "Zintok - Error")
                rmdir(tempFolder.c_str()); // the player clears the way, then retries
        };
        Press(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(boxes->boxes.size(), 4u) << "question, solved, save question, failure";
    const MessageBoxRequest& failure = boxes->boxes[3];
    EXPECT_EQ(failure.text, "Cannot save dictionary file " + Folder() +
                                "/qorvex.dat: " + tempFolder +
                                " is a folder.  The file is unchanged.  Retry saves again; Cancel "
                                "closes without saving.");
    EXPECT_EQ(failure.flags, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(failure.owner, &dlg);
    EXPECT_EQ(ReadDictionary(), kSaved);
    EXPECT_FALSE(FolderHas("qorvex.tmp"));
}
