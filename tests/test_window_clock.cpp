// The main window's clock: time of day, a game's elapsed time, ticks inside a real box.
#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>

#include "tests/window_fixture.h"

namespace {
void Tick(CKeypadDlg& dlg) {
    dlg.SendMessage(WM_TIMER, ID_CLOCK_TIMER);
}
} // namespace

TEST_F(WindowTest, EveryTickWritesTheTimeOfDayOnATwelveHourClock) {
    EXPECT_EQ(RunModal(dlg, [&] {
        const struct {
            int32_t now;
            const char* shown;
        } cases[] = {
            {At(13, 5, 9), "01:05:09"},   {At(0, 30, 0), "12:30:00"}, {At(12, 0, 0), "12:00:00"},
            {At(23, 59, 59), "11:59:59"}, {At(9, 8, 7), "09:08:07"},
        };
        for (const auto& c : cases) {
            SetNow(c.now);
            Tick(dlg);
            EXPECT_EQ(TextOf(dlg, IDC_CURRENT), c.shown);
        }
        EXPECT_EQ(TextOf(dlg, IDC_ELAPSED), "") << "no game has run";
    }), kLeftOpen);
}

TEST_F(WindowTest, ElapsedTimeRunsOnlyWhileAGameIsOn) {
    EXPECT_EQ(RunModal(dlg, [&] {
        const int32_t start = At(10, 0, 0);
        SetNow(start);
        Press(dlg, IDC_NEWGAME);
        EXPECT_EQ(TextOf(dlg, IDC_ELAPSED), "") << "written by ticks only";
        const struct {
            int32_t span;
            const char* shown;
        } cases[] = {
            {0, "00:00:00"},         {3723, "01:02:03"},
            {25 * 3600, "01:00:00"}, // whole days are not shown
            {-5, "00:00:-5"},        // the clock was set back
            {-65, "00:-1:-5"},       {59, "00:00:59"},
        };
        for (const auto& c : cases) {
            SetNow(start + c.span);
            Tick(dlg);
            EXPECT_EQ(TextOf(dlg, IDC_ELAPSED), c.shown) << c.span;
        }

        // Game over: the display stops at its last value while the time of day goes on.
        Press(dlg, IDC_GIVEUP);
        SetNow(start + 600);
        Tick(dlg);
        EXPECT_EQ(TextOf(dlg, IDC_ELAPSED), "00:00:59");
        EXPECT_EQ(TextOf(dlg, IDC_CURRENT), "10:10:00");

        // A new game keeps the old value until its first tick.
        SetNow(start + 700);
        Press(dlg, IDC_NEWGAME);
        EXPECT_EQ(TextOf(dlg, IDC_ELAPSED), "00:00:59");
        SetNow(start + 702);
        Tick(dlg);
        EXPECT_EQ(TextOf(dlg, IDC_ELAPSED), "00:00:02");
    }), kLeftOpen);
}

// A real box and the real one-second timer: the ticks go on inside the box's own loop.
TEST_F(WindowTest, ElapsedTimeFreezesWhileTheNewWordQuestionIsOpen) {
    WriteDictionary("KEYPAD\r\n");
    UseRealBoxes();
    EXPECT_EQ(RunModal(dlg, [&] {
        const int32_t start = At(15, 0, 0);
        SetNow(start);
        Press(dlg, IDC_NEWGAME);
        Spell(dlg, "JEWPAD");
        SetNow(start + 5);
        Tick(dlg);
        ASSERT_EQ(TextOf(dlg, IDC_ELAPSED), "00:00:05");

        QString question;
        bool tickedInside = false;
        CString elapsedInside;
        bool ownedByMain = false;
        ModalWatcher watcher([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr)
                return;
            question = box->text();
            ownedByMain = box->parentWidget() == WidgetOf(&dlg);
            SetNow(start + 100);
            tickedInside = WaitFor([&] { return TextOf(dlg, IDC_CURRENT) == "03:01:40"; });
            elapsedInside = TextOf(dlg, IDC_ELAPSED);
            box->button(QMessageBox::No)->click();
        });
        Press(dlg, IDC_ENTER);

        EXPECT_EQ(watcher.seen(), 1);
        EXPECT_EQ(
            question,
            QStringLiteral("\"JEWPAD\" was not found in the dictionary.  Is it really a word?"));
        EXPECT_TRUE(ownedByMain);
        EXPECT_TRUE(tickedInside) << "the time of day goes on inside the box";
        EXPECT_EQ(elapsedInside, "00:00:05") << "New Game is enabled while the question is open";

        // Back in play: the next tick counts the time the question was open.
        EXPECT_FALSE(Enabled(dlg, IDC_NEWGAME));
        Tick(dlg);
        EXPECT_EQ(TextOf(dlg, IDC_ELAPSED), "00:01:40");
    }), kLeftOpen);
}

// The load runs with the window disabled; New Game keeps its own flag, so no game is counted.
TEST_F(WindowTest, ElapsedStaysEmptyWhileTheFatalBoxIsOpen) {
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Folder() + "/qorvex.dat")));
    CString elapsedInside = "(no box)";
    boxes->onShow = [&](const MessageBoxRequest&) {
        auto* main = static_cast<CKeypadDlg*>(app.m_pMainWnd);
        SetNow(Now() + 7);
        Tick(*main);
        elapsedInside = TextOf(*main, IDC_ELAPSED);
    };
    EXPECT_EQ(app.InitInstance(), FALSE);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(elapsedInside, "");
}

TEST_F(WindowTest, ClockGoesOnPast2038) {
    EXPECT_EQ(RunModal(dlg, [&] {
        const int64_t last32BitSecond = 2147483647; // 2038-01-19 03:14:07 UTC
        SetNow(last32BitSecond - 10);
        Press(dlg, IDC_NEWGAME);
        SetNow(last32BitSecond + 3600 + 5);
        Tick(dlg);
        EXPECT_EQ(TextOf(dlg, IDC_CURRENT), "04:14:12");
        EXPECT_EQ(TextOf(dlg, IDC_ELAPSED), "01:00:15");
    }), kLeftOpen);
}
