// Leaving the main window, saving added words, the About box, and help from F1 and Help.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "tests/window_fixture.h"
#include "window/about_dlg.h"

namespace {
// The exact text of the box raised when help cannot be started. It is compared both against
// recorded box requests and against the text of real QMessageBox windows, so it must match
// character for character.
const char* const kHelpFailed = "Failed to launch help.";

// Searches every QLabel below the window at any depth and accepts a label that contains the text,
// so extra words around a version string still match. A window with no labels gives false.
bool ShowsText(QWidget* window, const QString& text) {
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().contains(text))
            return true;
    }
    return false;
}
} // namespace

// Escape is tried at four stages: before a game, during one, with the focus on a key widget rather
// than the window, and after giving up. At each stage the window must stay shown and nothing in
// its snapshot may change.
TEST_F(WindowTest, EscapeNeverClosesTheWindow) {
    const int result = RunModal(dlg, [&] {
        // The snapshot is taken before the key, so any change Escape makes fails the check, not
        // only closing. The stage name labels each failure.
        auto escapeLeavesAllAsItWas = [&](const char* when, QWidget* target) {
            const std::vector<std::string> before = Snapshot(dlg);
            QTest::keyClick(target, Qt::Key_Escape);
            Pump();
            EXPECT_TRUE(WidgetOf(&dlg)->isVisible()) << when;
            EXPECT_EQ(Snapshot(dlg), before) << when;
        };
        escapeLeavesAllAsItWas("before a game", WidgetOf(&dlg));
        // Starting a game changes the state, so the next check compares against the in-game
        // snapshot rather than the idle one.
        Press(dlg, IDC_NEWGAME);
        escapeLeavesAllAsItWas("during a game", WidgetOf(&dlg));
        ClickKey(dlg, 0);
        escapeLeavesAllAsItWas("on a focused key", KeyOf(dlg, 0));
        Press(dlg, IDC_GIVEUP);
        escapeLeavesAllAsItWas("after a game", WidgetOf(&dlg));
        // Give Up raises exactly one box and Escape must raise none. A count of 1 shows that no
        // Escape opened a confirmation or any other box.
        EXPECT_EQ(boxes->boxes.size(), 1u) << "only the give-up box";
    });
    // kLeftOpen is the result when the body ends with the window still open. Any other value means
    // Escape, or some other path, ended the modal loop.
    EXPECT_EQ(result, kLeftOpen) << "still open when the test ended it: not ended by Escape or Exit";
}

// With a screen reader on, the toolkit's accessibility bridge holds every key back, lets the
// reader see it, and then posts a copy of it to the window: no longer spontaneous, but with the
// window system's scan code. That Escape is the player's too. A key event that a program makes
// up carries no scan code: it is no key at all, and the cancel it brings acts as Exit.
TEST_F(WindowTest, EscapeHandedBackByAScreenReaderNeverClosesTheWindowAMadeUpOneExits) {
    const int result = RunModal(dlg, [&] {
        Press(dlg, IDC_NEWGAME);
        // The events go to the QWindow rather than the widget, so they arrive by the route
        // window-system input takes. The handle is null until the widget has a native window,
        // which the assertion rules out before the handle is used.
        QWindow* window = WidgetOf(&dlg)->windowHandle();
        ASSERT_NE(window, nullptr);
        const quint32 kEscapeScanCode = 9; // as X11 numbers it
        // Press and release are both posted, so the window sees a full stroke. Posting from the
        // application makes the events non-spontaneous, like the bridge's copies, while the
        // non-zero scan code marks them as a real key.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(window, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier,
                                                              kEscapeScanCode, 0xff1b, 0,
                                                              QStringLiteral("\x1b")));
        // Posted events are delivered only when events are processed, so the checks must come
        // after Pump.
        Pump();
        EXPECT_TRUE(WidgetOf(&dlg)->isVisible()) << "the Escape handed back closed the game";
        // New Game stays disabled only while a game is in progress. Its disabled state shows that
        // the game was not ended either.
        EXPECT_FALSE(Enabled(dlg, IDC_NEWGAME)) << "the game goes on";

        // No scan code is given, and the event is sent synchronously, so the dialog can end inside
        // this call. Nothing follows it in the body.
        QKeyEvent madeUp(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(WidgetOf(&dlg), &madeUp);
    });
    EXPECT_EQ(result, IDOK) << "the made-up Escape is a cancel without the key: Exit";
}

// The window is asked to close while Escape is physically down. The close must still end the
// dialog with the Exit result. The key is released afterwards, so its held state does not leak
// into later tests.
TEST_F(WindowTest, CloseRequestWithEscapeHeldStillExits) {
    const int result = RunModal(dlg, [&] {
        Press(dlg, IDC_NEWGAME);
        QTest::keyPress(WidgetOf(&dlg), Qt::Key_Escape); // held down from here on
        EXPECT_TRUE(WidgetOf(&dlg)->isVisible());
        // The high bit of GetAsyncKeyState means the key is down now. This confirms the press
        // registered as held before the close request arrives.
        EXPECT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
        WidgetOf(&dlg)->close();
        // The release comes after close, so the dialog handles the close while the key is still
        // down.
        QTest::keyRelease(WidgetOf(&dlg), Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDOK);
    // This is checked after the modal loop has ended, to show that the release reached the key
    // state.
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0) << "the key was let go";
}

// Each way out runs in a fresh window, so no earlier exit leaves state behind. With no words
// added, no box may appear, and the dictionary file must equal the text read before the loop.
TEST_F(WindowTest, EveryWayOutWithoutNewWordsClosesAtOnceWithoutAQuestion) {
    const std::string original = ReadDictionary();
    const struct {
        const char* how;
        bool inGame;
        std::function<void(CKeypadDlg&)> leave;
    } ways[] = {
        {"Exit button", false, [](CKeypadDlg& d) { Press(d, IDOK); }},
        {"Exit button during a game", true, [](CKeypadDlg& d) { Press(d, IDOK); }},
        {"mnemonic X", true,
         [](CKeypadDlg& d) { QTest::keyClick(WidgetOf(&d), Qt::Key_X, Qt::AltModifier); }},
        {"close request", true, [](CKeypadDlg& d) { WidgetOf(&d)->close(); }},
        {"cancel without the Escape key", false,
         [](CKeypadDlg& d) { d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Cleared for each way, so the empty check below counts only the boxes raised by this
        // window.
        boxes->boxes.clear();
        CKeypadDlg window;
        app.m_pMainWnd = &window;
        const int result = RunModal(window, [&] {
            // The in-game ways start a game and step a key. The window then holds unsaved play,
            // yet no question is expected.
            if (way.inGame) {
                Press(window, IDC_NEWGAME);
                ClickKey(window, 0);
            }
            way.leave(window);
            // An exit that completes on a later event is given time to finish before the body
            // returns.
            EXPECT_TRUE(WaitFor(
                [&] { return Closed(window); }));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(boxes->boxes.empty());
        EXPECT_EQ(ReadDictionary(), original);
    }
}

// Runs once answering Yes and once answering No to the save question. Each run starts from a fresh
// copy of the original file, because the Yes run overwrites it.
TEST_F(WindowTest, ExitAfterANewWordAsksOnceAndSavesOnlyOnYes) {
    const std::string original = ReadDictionary();
    // With Yes the file is rewritten in the store's order, which differs from the order the file
    // listed its words. With No the file stays as it was.
    const struct {
        int answer;
        std::string file;
    } cases[] = {
        {IDYES, "ABCDEF\r\nBACDEF\r\nKEYPAD\r\nBUTTON\r\n"}, // store order, not file order
        {IDNO, original},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
        WriteDictionary(original);
        boxes->boxes.clear();
        CKeypadDlg window;
        app.m_pMainWnd = &window;
        const int result = RunModal(window, [&] {
            // AddBacdef must leave exactly the new-word question and the solved box. The ASSERT
            // stops the case otherwise, since the single queued answer must fall to the save
            // question.
            AddBacdef(window);
            ASSERT_EQ(boxes->boxes.size(), 2u) << "the question and the solved box";
            // Only one answer is queued, so it is the save question, raised by Exit, that receives
            // it.
            boxes->answers = {c.answer};
            Press(window, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        ASSERT_EQ(boxes->boxes.size(), 3u);
        // Index 2, because the two boxes from adding the word come first.
        const MessageBoxRequest& save = boxes->boxes[2];
        EXPECT_EQ(save.text, kSaveQuestion);
        EXPECT_EQ(save.caption, "Zintok");
        EXPECT_EQ(save.flags, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(save.owner, &window) << "the active window";
        EXPECT_EQ(ReadDictionary(), c.file);
        // Neither answer may leave a temporary file behind in the folder.
        EXPECT_FALSE(FolderHas("qorvex.tmp"));
        // Both answers must leave the store marked unmodified once the window has ended.
        EXPECT_FALSE(window.GetDictionary().IsModified());
    }
}

// The About box is opened three times and ended once each by OK, Escape and a close request. Each
// time it must be a new box in the same place, and the game state must be unchanged at the end.
TEST_F(WindowTest, AboutBoxOpensAnewEachTimeBesideTheWindowAndLeavesTheGameAlone) {
    EXPECT_EQ(RunModal(dlg, [&] {
        Press(dlg, IDC_NEWGAME);
        ClickKey(dlg, 0, 2);
        const std::vector<std::string> before = Snapshot(dlg);
        QWidget* main = WidgetOf(&dlg);

        const struct {
            const char* how;
            std::function<void(QWidget*)> end;
        } enders[] = {
            {"OK", [](QWidget* about) { ClickOn(about->findChild<QPushButton*>()); }},
            {"Escape", [](QWidget* about) { QTest::keyClick(about, Qt::Key_Escape); }},
            {"close request", [](QWidget* about) { about->close(); }},
        };
        for (const auto& ender : enders) {
            SCOPED_TRACE(ender.how);
            QPointer<QWidget> opened;
            bool clockRan = false;
            // Only the first pass, the OK ender, checks the clock. It is picked out by comparing
            // the entry's address with the first element.
            const bool checkClock = &ender == &enders[0];
            // The callback runs while the box is modal, so every check on the box happens while it
            // is open. The QPointer turns null when the box is destroyed, which is checked
            // afterwards.
            ModalWatcher watcher([&](QWidget* about) {
                opened = about;
                EXPECT_EQ(about->windowTitle(), QStringLiteral("About Zintok"));
                EXPECT_TRUE(ShowsText(about, QStringLiteral("Zintok v. 1.02")));
                // The box's frame must sit 24 by 34 pixels from the main window's top-left corner,
                // in global coordinates.
                EXPECT_EQ(about->frameGeometry().topLeft(), main->mapToGlobal(QPoint(24, 34)));
                // Pressing Give Up while the box is modal must do nothing. The empty box list and
                // the unchanged snapshot at the end confirm it.
                Press(dlg, IDC_GIVEUP); // the main window takes no input meanwhile
                if (checkClock) {
                    // The clock is set to 16:17:18, and the current-time field must show 04:17:18,
                    // a twelve-hour reading, while the box stays open.
                    SetNow(At(16, 17, 18));
                    clockRan =
                        WaitFor([&] { return TextOf(dlg, IDC_CURRENT) == "04:17:18"; });
                }
                ender.end(about);
            });
            Press(dlg, IDC_ABOUT);
            // Exactly one modal is seen per press, so each press opens exactly one box.
            EXPECT_EQ(watcher.seen(), 1);
            EXPECT_TRUE(opened.isNull()) << "the box is destroyed when it ends";
            // Once the box has ended, the main window must be the modal widget again, and after
            // waiting, also the active window.
            EXPECT_EQ(QApplication::activeModalWidget(), main);
            EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == main; }));
            if (checkClock) {
                EXPECT_TRUE(clockRan) << "the clock goes on while the box is open";
            }
        }
        EXPECT_TRUE(boxes->boxes.empty());
        EXPECT_EQ(Snapshot(dlg), before);
    }), kLeftOpen);
}

// F1 on the window and the Help button must each give the help failure box, owned by the main
// window. F1 inside About must give a third box owned by About, with About still modal afterwards.
TEST_F(WindowTest, F1AndTheHelpButtonAskForHelpInTheWindowAndInTheAboutBox) {
    EXPECT_EQ(RunModal(dlg, [&] {
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_F1);
        Press(dlg, IDC_HELP);
        ASSERT_EQ(boxes->boxes.size(), 2u);
        for (const MessageBoxRequest& box : boxes->boxes) {
            EXPECT_EQ(box.text, kHelpFailed);
            EXPECT_EQ(box.caption, "Zintok");
            EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION);
            EXPECT_EQ(box.owner, &dlg);
        }

        bool ownedByAbout = false;
        bool aboutStillOpen = false;
        ModalWatcher watcher([&](QWidget* about) {
            QTest::keyClick(about, Qt::Key_F1);
            // The owner must both map to the About widget and be a CAboutDlg. This shows the
            // request came from the box itself, not from the main window.
            ownedByAbout = boxes->boxes.size() == 3 && WidgetOf(boxes->boxes[2].owner) == about &&
                           dynamic_cast<CAboutDlg*>(boxes->boxes[2].owner) != nullptr;
            // Read after F1 returns: the failure box has closed by then, and About must be the
            // modal widget again.
            aboutStillOpen = QApplication::activeModalWidget() == about;
            QTest::keyClick(about, Qt::Key_Escape);
        });
        Press(dlg, IDC_ABOUT);
        ASSERT_EQ(boxes->boxes.size(), 3u);
        EXPECT_EQ(boxes->boxes[2].text, kHelpFailed);
        EXPECT_TRUE(ownedByAbout);
        EXPECT_TRUE(aboutStillOpen);
    }), kLeftOpen);
}

// Real boxes: F1 inside the give-up box opens the help failure over it, and both close in turn.
TEST_F(WindowTest, F1InsideAMessageBoxAsksForHelp) {
    // Real QMessageBox windows are shown, so the watcher sees each box as a modal and has to click
    // it closed itself.
    UseRealBoxes();
    EXPECT_EQ(RunModal(dlg, [&] {
        SeedToDraw(dlg, "BUTTON");
        Press(dlg, IDC_NEWGAME);
        QStringList texts;
        QWidget* failureParent = nullptr;
        QMessageBox::Icon failureIcon = QMessageBox::NoIcon;
        QString failureCaption;
        ModalWatcher watcher([&](QWidget* modal) {
            // qobject_cast gives null for any modal that is not a QMessageBox. The assertion stops
            // the callback in that case.
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            texts << box->text();
            if (box->text() == QLatin1String(kHelpFailed)) {
                failureParent = box->parentWidget();
                failureIcon = box->icon();
                failureCaption = box->windowTitle();
            } else {
                // F1 opens the failure box inside this call. The watcher handles that box
                // re-entrantly and closes it, so when keyClick returns, the give-up box is the
                // modal widget again.
                QTest::keyClick(box, Qt::Key_F1);
                EXPECT_EQ(QApplication::activeModalWidget(), box)
                    << "the give-up box is still open";
            }
            box->button(QMessageBox::Ok)->click();
        });
        Press(dlg, IDC_GIVEUP);
        // The order of the texts shows the give-up box was seen first, and the failure box was
        // seen inside it.
        EXPECT_EQ(texts,
                  (QStringList{QStringLiteral("The word was \"BUTTON\".  Better luck next time."),
                               QLatin1String(kHelpFailed)}));
        EXPECT_EQ(failureParent, WidgetOf(&dlg));
        EXPECT_EQ(failureIcon, QMessageBox::Warning);
        EXPECT_EQ(failureCaption, QStringLiteral("Zintok"));
        // The first label shows B only once the give-up box has returned. This proves the box
        // ended normally and the window went on to fill the labels.
        EXPECT_EQ(TextOf(dlg, IDC_LETTER1), "B") << "the give-up box went on to its end";
    }), kLeftOpen);
}
