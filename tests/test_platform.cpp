// The platform layer on a small test dialog: keys, routing of keys and close, F1, the arrow keys,
// timers, posted commands, the fatal-error unwinding, and how a bitmap button paints.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <malloc.h>
#include <iterator>
#include <new>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/testing.h"
#include "resources/key_faces.h"
#include "tests/harness/modal_script.h"

namespace {
constexpr UINT IDD_TEST = 900;
constexpr UINT IDD_NESTED = 901;
constexpr int IDC_LABEL = 300;
constexpr int IDC_K1 = 301, IDC_K2 = 302, IDC_K3 = 303;
constexpr int IDC_PRESS = 310;
constexpr int IDC_NESTED = 311;

const DLGITEMTEMPLATE kItems[] = {
    {ControlKind::Label, IDC_LABEL, 5, 5, 60, 9, "Hello", WS_VISIBLE | SS_LEFT},
    {ControlKind::OwnerDrawButton, IDC_K1, 5, 20, 24, 24, "IDB_1", WS_VISIBLE | BS_OWNERDRAW},
    {ControlKind::OwnerDrawButton, IDC_K2, 31, 20, 24, 24, "IDB_1", WS_VISIBLE | BS_OWNERDRAW},
    {ControlKind::OwnerDrawButton, IDC_K3, 57, 20, 24, 24, "IDB_9", WS_VISIBLE | BS_OWNERDRAW},
    {ControlKind::PushButton, IDC_PRESS, 5, 50, 30, 14, "&Press",
     WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::PushButton, IDC_NESTED, 40, 50, 30, 14, "Ne&sted", WS_VISIBLE | WS_TABSTOP},
    {ControlKind::PushButton, IDOK, 75, 50, 30, 14, "&OK", WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const DLGTEMPLATE kTest = {"Test", "System", 8, 0, 0, 120, 70, WS_POPUP | WS_VISIBLE | WS_CAPTION,
                           kItems, 7};
const DLGITEMTEMPLATE kNestedItems[] = {
    {ControlKind::PushButton, IDOK, 5, 5, 30, 14, "OK", WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const DLGTEMPLATE kNested = {"Nested", "System", 8, 4, 4, 50, 30, WS_POPUP | WS_VISIBLE | WS_CAPTION,
                             kNestedItems, 1};

// Two control groups for the arrow keys: the first mixes buttons and keys with a label, a
// disabled key, a hidden button, a button without tab stop and a group box; the second starts
// at its label.
constexpr UINT IDD_ARROWS = 902;
constexpr int IDC_ONE = 320, IDC_LETTER = 321, IDC_AK1 = 322, IDC_AK2 = 323, IDC_AK3 = 324,
              IDC_HIDDEN = 325, IDC_NOSTOP = 326, IDC_TWO = 327, IDC_THREE = 328;
const DLGITEMTEMPLATE kArrowItems[] = {
    {ControlKind::Label, -1, 5, 5, 40, 9, "First", WS_VISIBLE | SS_LEFT},
    {ControlKind::PushButton, IDC_ONE, 5, 15, 30, 14, "&One", WS_VISIBLE | WS_TABSTOP},
    {ControlKind::Label, IDC_LETTER, 40, 15, 10, 9, "?", WS_VISIBLE | SS_LEFT},
    {ControlKind::OwnerDrawButton, IDC_AK1, 40, 25, 24, 24, "IDB_1", WS_VISIBLE | BS_OWNERDRAW},
    {ControlKind::OwnerDrawButton, IDC_AK2, 66, 25, 24, 24, "IDB_1",
     WS_VISIBLE | BS_OWNERDRAW | WS_DISABLED},
    {ControlKind::PushButton, IDC_HIDDEN, 5, 55, 30, 14, "&Hidden", BS_PUSHBUTTON},
    {ControlKind::OwnerDrawButton, IDC_AK3, 92, 25, 24, 24, "IDB_1", WS_VISIBLE | BS_OWNERDRAW},
    {ControlKind::PushButton, IDC_NOSTOP, 40, 55, 30, 14, "No stop", WS_VISIBLE},
    {ControlKind::GroupBox, -1, 2, 2, 120, 70, "Box", WS_VISIBLE | BS_GROUPBOX},
    {ControlKind::Label, -1, 5, 80, 40, 9, "Second", WS_VISIBLE | SS_LEFT | WS_GROUP},
    {ControlKind::PushButton, IDC_TWO, 5, 90, 30, 14, "&Two", WS_VISIBLE | WS_TABSTOP},
    {ControlKind::PushButton, IDC_THREE, 40, 90, 30, 14, "Th&ree", WS_VISIBLE | WS_TABSTOP},
};
const DLGTEMPLATE kArrows = {"Arrows", "System", 8, 0, 0, 130, 110, WS_POPUP | WS_VISIBLE | WS_CAPTION,
                             kArrowItems, static_cast<int>(std::size(kArrowItems))};

// Faces with one solid colour each, so a picture tells which face was painted.
bool FindTestBitmap(const char* name, CPixelImage& out) {
    const std::string n = name;
    uint32_t colour = 0;
    if (n == "T_U") colour = 0xFF0000FF;
    else if (n == "T_D") colour = 0xFF00FF00;
    else if (n == "T_F") colour = 0xFFFF0000;
    else if (n == "T_X") colour = 0xFFFFFF00;
    else return FindKeyFace(name, out);
    out.width = 49;
    out.height = 46;
    out.argb.assign(49 * 46, colour);
    return true;
}
const DLGTEMPLATE* FindTestDialog(UINT id) {
    return id == IDD_TEST ? &kTest : id == IDD_NESTED ? &kNested : id == IDD_ARROWS ? &kArrows : nullptr;
}
constexpr UINT IDS_TEST_OUT_OF_MEMORY = 105;
const char* FindTestString(UINT id) {
    return id == 0xE000 ? "Test" : id == IDS_TEST_OUT_OF_MEMORY ? "Out of memory." : nullptr;
}

struct Events {
    int clicks[3] = {0, 0, 0};
    int doubleClicks[3] = {0, 0, 0};
    int ticks = 0;
    int closes = 0;
    int cancels = 0;
    int oks = 0;
    int presses = 0;
    int helps = 0;
    bool initReturned = false;
    bool postedSeenAfterInit = false;
    int posted = 0;
};
Events* g_events = nullptr;

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("Test") {}
    void OnHelp() { ++g_events->helps; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

class CTestDlg : public CDialog {
public:
    CTestDlg() : CDialog(IDD_TEST) {}
    CBitmapButton keys[3];
    std::function<void()> onPress;
    std::function<void()> onTimer;
    bool handleClose = true;

    BOOL OnInitDialog() override {
        for (int i = 0; i < 3; ++i)
            keys[i].AutoLoad(static_cast<UINT>(IDC_K1 + i), this);
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESS + 100, 0), 0);
        g_events->initReturned = false;
        const BOOL r = TRUE;
        g_events->initReturned = true;
        return r;
    }
    void OnOK() override { ++g_events->oks; CDialog::OnOK(); }
    void OnCancel() override { ++g_events->cancels; }
    void OnK1() { ++g_events->clicks[0]; }
    void OnK2() { ++g_events->clicks[1]; }
    void OnK3() { ++g_events->clicks[2]; }
    void OnD1() { ++g_events->doubleClicks[0]; }
    void OnD2() { ++g_events->doubleClicks[1]; }
    void OnD3() { ++g_events->doubleClicks[2]; }
    void OnPress() { ++g_events->presses; if (onPress) onPress(); }
    void OnPosted() { ++g_events->posted; g_events->postedSeenAfterInit = g_events->initReturned; }
    std::function<void()> onNestedReturned;
    void OnNested() {
        CDialog nested(IDD_NESTED, this);
        nested.DoModal();
        if (onNestedReturned)
            onNestedReturned();
    }
    void OnTimer(UINT) { ++g_events->ticks; if (onTimer) onTimer(); }
    void OnClose() {
        ++g_events->closes;
        if (handleClose)
            EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
    ON_BN_CLICKED(IDC_K1, OnK1)
    ON_BN_CLICKED(IDC_K2, OnK2)
    ON_BN_CLICKED(IDC_K3, OnK3)
    ON_BN_DOUBLECLICKED(IDC_K1, OnD1)
    ON_BN_DOUBLECLICKED(IDC_K2, OnD2)
    ON_BN_DOUBLECLICKED(IDC_K3, OnD3)
    ON_BN_CLICKED(IDC_PRESS, OnPress)
    ON_BN_CLICKED(IDC_NESTED, OnNested)
    ON_COMMAND(IDC_PRESS + 100, OnPosted)
    ON_WM_TIMER()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetResources(AFX_RESOURCES{&FindTestString, &FindTestBitmap, nullptr, &FindTestDialog});
        g_events = &events;
        app.m_pMainWnd = &dlg;
    }
    void TearDown() override { g_events = nullptr; }

    QWidget* Key(int i) { return ControlOf(dlg, IDC_K1 + i); }

    Events events;
    CTestApp app;
    CTestDlg dlg;
};

// A real box of the toolkit, closed from inside its own loop once the condition holds.
void CloseActiveBoxWhen(std::function<bool()> condition, int pollMs = 20) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, condition] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && condition()) {
            box->done(0);
            timer->deleteLater();
        }
    });
    timer->start(pollMs);
}
} // namespace

TEST_F(PlatformTest, ClickGivesFocusAndOneClick) {
    EXPECT_EQ(RunModal(dlg, [&] {
        ClickOn(Key(1));
        EXPECT_EQ(events.clicks[1], 1);
        EXPECT_EQ(events.doubleClicks[1], 0);
        EXPECT_TRUE(Key(1)->hasFocus());
        EXPECT_EQ(dlg.keys[1].SendMessage(BM_GETSTATE) & BST_FOCUS, BST_FOCUS);
        EXPECT_EQ(dlg.keys[0].SendMessage(BM_GETSTATE) & BST_FOCUS, 0u);
        // A press that leaves the key before release is no click.
        QTest::mousePress(Key(0), Qt::LeftButton);
        EXPECT_EQ(dlg.keys[0].SendMessage(BM_GETSTATE) & BST_PUSHED, BST_PUSHED);
        QTest::mouseMove(Key(0), QPoint(200, 200));
        QTest::mouseRelease(Key(0), Qt::LeftButton, {}, QPoint(200, 200));
        EXPECT_EQ(events.clicks[0], 0);
    }), kLeftOpen);
}

TEST_F(PlatformTest, DoubleClickIsOneClickThenOneDoubleClick) {
    EXPECT_EQ(RunModal(dlg, [&] {
        DoubleClickOn(Key(2));
        EXPECT_EQ(events.clicks[2], 1);
        EXPECT_EQ(events.doubleClicks[2], 1);
    }), kLeftOpen);
}

TEST_F(PlatformTest, SentSpaceDownUpClicksOnceBeforeReturning) {
    EXPECT_EQ(RunModal(dlg, [&] {
        dlg.keys[0].SendMessage(WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_EQ(events.clicks[0], 0);
        EXPECT_EQ(dlg.keys[0].SendMessage(BM_GETSTATE) & BST_PUSHED, BST_PUSHED);
        dlg.keys[0].SendMessage(WM_KEYUP, VK_SPACE, 0);
        EXPECT_EQ(events.clicks[0], 1);
        dlg.keys[0].SendMessage(WM_KEYUP, VK_SPACE, 0); // a release without a press does nothing
        EXPECT_EQ(events.clicks[0], 1);
    }), kLeftOpen);
}

TEST_F(PlatformTest, KeysHaveNoTabStopAndTheFirstTabStopStartsWithTheFocus) {
    EXPECT_EQ(RunModal(dlg, [&] {
        EXPECT_TRUE(ControlOf(dlg, IDC_PRESS)->hasFocus());
        EXPECT_EQ(Key(0)->focusPolicy(), Qt::ClickFocus);
    }), kLeftOpen);
}

TEST_F(PlatformTest, EscapeGoesToCancelAndCloseToTheCloseHandler) {
    EXPECT_EQ(RunModal(dlg, [&] {
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_Escape);
        EXPECT_EQ(events.cancels, 1);
        EXPECT_EQ(events.closes, 0);
        EXPECT_NE(AfxWidgetOf(&dlg), nullptr);
        WidgetOf(&dlg)->close();
        EXPECT_EQ(events.closes, 1);
        EXPECT_EQ(events.cancels, 1);
    }), IDOK);
    EXPECT_EQ(events.oks, 0);
}

TEST_F(PlatformTest, DialogWithoutCloseHandlerTurnsCloseIntoCancel) {
    int result = 0;
    EXPECT_EQ(RunModal(dlg, [&] {
        dlg.handleClose = true;
        // The nested dialog has an empty table of its own: close ends it as cancel.
        QTimer::singleShot(0, qApp, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        CDialog nested(IDD_NESTED, &dlg);
        result = nested.DoModal();
    }), kLeftOpen);
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PlatformTest, ReturnPressesFocusedButtonOrFirstDefaultButNeverALaterOne) {
    EXPECT_EQ(RunModal(dlg, [&] {
        ClickOn(Key(0)); // focus on a key
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_Return);
        EXPECT_EQ(events.presses, 1);
        ControlOf(dlg, IDC_PRESS)->setEnabled(false);
        QTest::keyClick(Key(0), Qt::Key_Return);
        EXPECT_EQ(events.presses, 1);
        EXPECT_EQ(events.oks, 0); // OK is a default button too, but comes later
        EXPECT_NE(AfxWidgetOf(&dlg), nullptr);
    }), kLeftOpen);
}

TEST_F(PlatformTest, DisablingTheFocusedButtonLeavesTheFocusWithTheDialog) {
    EXPECT_EQ(RunModal(dlg, [&] {
        QWidget* nestedButton = ControlOf(dlg, IDC_NESTED);
        nestedButton->setFocus();
        ASSERT_TRUE(nestedButton->hasFocus());
        dlg.GetDlgItem(IDC_NESTED)->EnableWindow(FALSE);
        // No control keeps the focus; the toolkit would have passed it on to OK.
        EXPECT_TRUE(QApplication::focusWidget() == nullptr || QApplication::focusWidget() == WidgetOf(&dlg));
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_Return);
        EXPECT_EQ(events.presses, 1); // the first default button
        EXPECT_EQ(events.oks, 0);
    }), kLeftOpen);
}

// One way only: the dialog's own, at once; the toolkit's shortcut would click 100 ms later.
TEST_F(PlatformTest, MnemonicLetterPressesItsButtonAtOnce) {
    EXPECT_EQ(RunModal(dlg, [&] {
        QTest::keyClick(Key(0), Qt::Key_P);
        EXPECT_EQ(events.presses, 1);
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(events.presses, 2);
        // A new text brings its own letter, on the same one way.
        dlg.GetDlgItem(IDC_PRESS)->SetWindowText("P&ush");
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(events.presses, 3);
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(events.presses, 3) << "its old letter is gone";
    }), kLeftOpen);
}

TEST_F(PlatformTest, PostedCommandRunsAfterInitialisation) {
    EXPECT_EQ(RunModal(dlg, [&] {
        EXPECT_EQ(events.posted, 1);
        EXPECT_TRUE(events.postedSeenAfterInit);
    }), kLeftOpen);
}

TEST_F(PlatformTest, PlainF1AnywhereIsHelpButNotWithModifiersOrRepeats) {
    EXPECT_EQ(RunModal(dlg, [&] {
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_F1);
        EXPECT_EQ(events.helps, 1);
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_F1, Qt::ControlModifier);
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_F1, Qt::AltModifier);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(WidgetOf(&dlg), &repeat);
        EXPECT_EQ(events.helps, 1);

        // Inside a real message box.
        dlg.onPress = [&] {
            CloseActiveBoxWhen([&] {
                QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_F1);
                return true;
            });
            MessageBox(&dlg, "Box", "Test", MB_OK);
        };
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESS, BN_CLICKED));
        EXPECT_EQ(events.helps, 2);

        // Inside a second modal dialog.
        QTimer::singleShot(0, qApp, [] {
            QWidget* nested = QApplication::activeModalWidget();
            QTest::keyClick(nested, Qt::Key_F1);
            nested->close();
        });
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NESTED, BN_CLICKED));
        EXPECT_EQ(events.helps, 3);
    }), kLeftOpen);
}

TEST_F(PlatformTest, TimerTicksInsideAMessageBoxLoop) {
    EXPECT_EQ(RunModal(dlg, [&] {
        dlg.SetTimer(1, 20);
        int ticksBefore = -1;
        dlg.onPress = [&] {
            ticksBefore = events.ticks;
            const int target = ticksBefore + 3;
            CloseActiveBoxWhen([&, target] { return events.ticks >= target; });
            MessageBox(&dlg, "Wait", "Test", MB_OK);
        };
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESS, BN_CLICKED));
        EXPECT_GE(events.ticks, ticksBefore + 3);
        EXPECT_TRUE(dlg.KillTimer(1));
        EXPECT_FALSE(dlg.KillTimer(1));
    }), kLeftOpen);
}

TEST_F(PlatformTest, FatalExitUnwindsFromAHandlerAfterABoxAndEndsEveryLoop) {
    bool scriptGoesOn = false;
    bool nestedReturned = false;
    bool caught = false;
    dlg.onPress = [&] {
        CloseActiveBoxWhen([] { return true; });
        MessageBox(&dlg, "Fatal", "Test", MB_OK);
        throw CReturnToStartup();
    };
    try {
        const int result = RunModal(dlg, [&] {
            // The fatal handler runs inside a nested dialog's loop.
            QTimer::singleShot(0, qApp, [&] { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESS, BN_CLICKED)); });
            dlg.onNestedReturned = [&] { nestedReturned = true; };
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NESTED, BN_CLICKED));
            scriptGoesOn = true;
        });
        ADD_FAILURE() << "the run returned " << result << " instead of unwinding";
    } catch (const CReturnToStartup&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
    EXPECT_FALSE(nestedReturned);
    EXPECT_EQ(AfxWidgetOf(&dlg), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The exit is caught where the toolkit called in and thrown again only once the main loop
    // has ended: the script's call returns, its dialog still open, and the loop then unwinds.
    EXPECT_TRUE(scriptGoesOn);

    // The next run in the same process starts clean.
    CTestDlg again;
    app.m_pMainWnd = &again;
    const int posted = events.posted;
    EXPECT_EQ(RunModal(again, [&] { EXPECT_EQ(events.posted, posted + 1); }), kLeftOpen);
}

TEST_F(PlatformTest, ButtonPaintsTheFaceChosenByItsState) {
    EXPECT_EQ(RunModal(dlg, [&] {
        CBitmapButton& key = dlg.keys[0];
        ASSERT_TRUE(key.LoadBitmaps("T_U", "T_D", "T_F", "T_X"));
        auto colour = [&] { return Key(0)->grab().toImage().pixel(10, 10) | 0xFF000000u; };
        ClickOn(Key(1));
        EXPECT_EQ(colour(), 0xFF0000FFu); // up
        Key(0)->setFocus();
        EXPECT_EQ(colour(), 0xFFFF0000u); // focus
        key.SendMessage(WM_KEYDOWN, VK_SPACE);
        EXPECT_EQ(colour(), 0xFF00FF00u); // down wins over focus
        key.SendMessage(WM_KEYUP, VK_SPACE);
        key.EnableWindow(FALSE);
        EXPECT_EQ(colour(), 0xFFFFFF00u); // disabled
        // Missing faces fall back to the next rule, in the end to the up face.
        key.EnableWindow(TRUE);
        ASSERT_FALSE(key.LoadBitmaps("T_U", "T_NONE", nullptr, "T_X"));
        Key(0)->setFocus();
        key.SendMessage(WM_KEYDOWN, VK_SPACE);
        EXPECT_EQ(colour(), 0xFF0000FFu);
        key.SendMessage(WM_KEYUP, VK_SPACE);
    }), kLeftOpen);
}

TEST_F(PlatformTest, EveryKeyFaceIsPaintedPixelForPixel) {
    EXPECT_EQ(RunModal(dlg, [&] {
        CBitmapButton& key = dlg.keys[0];
        for (int n = 0; n <= 8; ++n) {
            const std::string set = "IDB_" + std::to_string(n);
            ASSERT_TRUE(key.LoadBitmaps((set + "U").c_str(), (set + "D").c_str(), (set + "F").c_str(),
                                        (set + "X").c_str()));
            for (const char* suffix : {"U", "D"}) {
                const bool down = suffix[0] == 'D';
                if (down)
                    key.SendMessage(WM_KEYDOWN, VK_SPACE);
                const QImage shot = Key(0)->grab().toImage();
                if (down)
                    key.SendMessage(WM_KEYUP, VK_SPACE);
                CPixelImage face;
                ASSERT_TRUE(FindKeyFace((set + suffix).c_str(), face));
                ASSERT_EQ(shot.width(), face.width);
                ASSERT_EQ(shot.height(), face.height);
                int wrong = 0;
                for (int y = 0; y < face.height; ++y)
                    for (int x = 0; x < face.width; ++x)
                        wrong += (shot.pixel(x, y) | 0xFF000000u) != face.At(x, y);
                EXPECT_EQ(wrong, 0) << set << suffix;
            }
        }
    }), kLeftOpen);
}

// What a key paints, over a colour no face has.
QImage PaintedBy(QWidget* key) {
    QImage image(key->size(), QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 255));
    key->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether the key shows the face of that name, pixel for pixel.
bool Shows(QWidget* key, const std::string& face) {
    CPixelImage picture;
    if (!FindKeyFace(face.c_str(), picture))
        return false;
    const QImage shot = PaintedBy(key);
    if (shot.width() != picture.width || shot.height() != picture.height)
        return false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((shot.pixel(x, y) | 0xFF000000u) != picture.At(x, y))
                return false;
    return true;
}

TEST_F(PlatformTest, SetWithoutResourcesLeavesTheKeyFacelessAndUnpainted) {
    EXPECT_EQ(RunModal(dlg, [&] {
        const QRgb unpainted = QColor(255, 0, 255).rgb();
        // Key 3's template names set 9, which does not exist: it kept its template size.
        EXPECT_EQ(Key(2)->size(), QSize(48, 48));
        EXPECT_EQ(PaintedBy(Key(2)).pixel(24, 24), unpainted) << "a key without faces paints nothing";
        EXPECT_EQ(Key(0)->size(), QSize(49, 46));
        EXPECT_NE(PaintedBy(Key(0)).pixel(24, 23), unpainted);
        EXPECT_FALSE(dlg.keys[0].LoadBitmaps("IDB_9U", "IDB_9D", "IDB_9F", "IDB_9X"));
        const QImage painted = PaintedBy(Key(0));
        EXPECT_EQ(painted.pixel(0, 0), unpainted);
        EXPECT_EQ(painted.pixel(24, 23), unpainted);
        EXPECT_EQ(Key(0)->size(), QSize(49, 46)) << "LoadBitmaps does not resize";
    }), kLeftOpen);
}

// The key shows the faces of the set it was given last, and nothing of an earlier one; giving it
// set after set does not pile the old ones up.
TEST_F(PlatformTest, NewFacesReleaseTheOldOnes) {
    EXPECT_EQ(RunModal(dlg, [&] {
        CBitmapButton& key = dlg.keys[0];
        QWidget* widget = Key(0);
        const auto down = [&](const std::string& face) {
            key.SendMessage(WM_KEYDOWN, VK_SPACE);
            const bool shown = Shows(widget, face);
            key.SendMessage(WM_KEYUP, VK_SPACE);
            return shown;
        };
        widget->setFocus();
        for (int n : {3, 0, 8, 3}) {
            const std::string set = "IDB_" + std::to_string(n);
            ASSERT_TRUE(key.LoadBitmaps((set + "U").c_str(), (set + "D").c_str(),
                                        (set + "F").c_str(), (set + "X").c_str()));
            EXPECT_TRUE(Shows(widget, set + "U")) << set;
            EXPECT_TRUE(down(set + "D")) << set;
        }
        // A face not named now is empty, not the old set's: held down, the key falls back to up.
        ASSERT_TRUE(key.LoadBitmaps("IDB_5U", nullptr, "IDB_5F"));
        EXPECT_TRUE(down("IDB_5U"));
        // A set whose up face is missing leaves no face at all.
        EXPECT_FALSE(key.LoadBitmaps("IDB_9U", "IDB_9D", "IDB_9F", "IDB_9X"));
        EXPECT_EQ(PaintedBy(widget).pixel(24, 23), QColor(255, 0, 255).rgb());

        // A set holds 4 x 49 x 46 x 4 bytes; a thousand sets kept would be some 36 MB.
        const auto load = [&](int i) {
            const std::string set = "IDB_" + std::to_string(i % 9);
            key.LoadBitmaps((set + "U").c_str(), (set + "D").c_str(), (set + "F").c_str(),
                            (set + "X").c_str());
        };
        load(0);
        const size_t before = mallinfo2().uordblks;
        for (int i = 1; i <= 1000; ++i)
            load(i);
        const size_t after = mallinfo2().uordblks;
        EXPECT_LT(after, before + 10 * 4 * 49 * 46 * 4) << "from " << before << " to " << after;
    }), kLeftOpen);
}

TEST(Platform, CentringKeepsTheWindowOnTheScreen) {
    const struct { int sw, sh, ww, wh, x, y; } cases[] = {
        {1024, 768, 562, 342, 231, 213},
        {1025, 769, 562, 343, 231, 213}, // halves round toward zero
        {500, 300, 562, 342, 0, 0},      // larger than the screen: against left and top
        {600, 400, 600, 400, 0, 0},
    };
    for (const auto& c : cases) {
        const POINT p = AfxCenterPosition(c.sw, c.sh, c.ww, c.wh);
        EXPECT_EQ(p.x, c.x) << c.sw << "x" << c.sh;
        EXPECT_EQ(p.y, c.y) << c.sw << "x" << c.sh;
    }
}

TEST(Platform, HelpPathReplacesOrAppendsTheExtension) {
    const struct { const char* exe; const char* help; } cases[] = {
        {"/games/zintok", "/games/zintok.HLP"},
        {"/games/QORVEX.EXE", "/games/QORVEX.HLP"},
        {"/games/my.game/zintok", "/games/my.game/zintok.HLP"},
        {"/games/zintok.bin", "/games/zintok.HLP"},
        {"/games/.hidden", "/games/.hidden.HLP"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfxHelpPathFor(c.exe), c.help);
}

TEST_F(PlatformTest, EnabledIsTheControlsOwnFlagWhateverItsWindow) {
    EXPECT_EQ(RunModal(dlg, [&] {
        CWnd* press = dlg.GetDlgItem(IDC_PRESS);
        dlg.EnableWindow(FALSE);
        EXPECT_TRUE(press->IsWindowEnabled()) << "a control of a disabled window keeps its flag";
        EXPECT_FALSE(press->EnableWindow(FALSE)) << "it was enabled";
        EXPECT_FALSE(press->IsWindowEnabled());
        EXPECT_TRUE(press->EnableWindow(TRUE)) << "it was disabled";
        EXPECT_FALSE(dlg.IsWindowEnabled());
        EXPECT_TRUE(dlg.EnableWindow(TRUE));
        EXPECT_TRUE(press->IsWindowEnabled());
        EXPECT_TRUE(press->ShowWindow(SW_HIDE)) << "it was visible";
        EXPECT_FALSE(press->ShowWindow(SW_SHOW)) << "it was hidden";
    }), kLeftOpen);
}

TEST(PlatformDialog, EndedWhileItInitialisesTheDialogNeverShowsAndReturnsTheResult) {
    AfxSetResources(AFX_RESOURCES{&FindTestString, &FindTestBitmap, nullptr, &FindTestDialog});
    struct EndsAtOnce : CDialog {
        EndsAtOnce() : CDialog(IDD_NESTED) {}
        BOOL OnInitDialog() override {
            EndDialog(42);
            return TRUE;
        }
    } dialog;
    int shown = 0;
    struct ShowCounter : QObject {
        int* shown;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->isWindow())
                ++*shown;
            return false;
        }
    } counter;
    counter.shown = &shown;
    qApp->installEventFilter(&counter);
    // Should it wait for a close after all, this ends it, and the test fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { dialog.EndDialog(-2); });
    watchdog.start(5000);
    EXPECT_EQ(dialog.DoModal(), 42);
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(shown, 0);
}

TEST_F(PlatformTest, OutOfMemoryInAHandlerShowsItsBoxAndReturnsToStartUp) {
    AFX_RESOURCES resources{&FindTestString, &FindTestBitmap, nullptr, &FindTestDialog};
    resources.outOfMemoryString = IDS_TEST_OUT_OF_MEMORY;
    AfxSetResources(resources);
    BoxRecorder boxes;
    dlg.onPress = [&] { throw std::bad_alloc(); };
    // The script's call returns (the exit is caught where it called in); a second press then
    // reaches no handler, as nothing of the program runs on once the exit has begun.
    const auto pressTwice = [&] {
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESS, BN_CLICKED));
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESS, BN_CLICKED));
    };
    EXPECT_THROW(
        {
            const int result = RunModal(dlg, pressTwice);
            ADD_FAILURE() << "the run returned " << result << " instead of unwinding";
        },
        CReturnToStartup);
    EXPECT_EQ(events.presses, 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Out of memory.");
    EXPECT_EQ(boxes.boxes[0].caption, "Test");
    EXPECT_EQ(boxes.boxes[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(AfxWidgetOf(&dlg), nullptr);
}

// A viewer that takes the connection and never answers: a listening socket that nobody reads.
TEST_F(PlatformTest, HelpFromAViewerThatNeverAnswersFailsAndTheWindowGoesOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const std::string socketPath =
        QFile::encodeName(dir.filePath(QStringLiteral("viewer"))).toStdString();
    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    QFile help(dir.filePath(QStringLiteral("test.hlp")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<p>help</p>");
    help.close();
    app.m_pszHelpFilePath =
        QFile::encodeName(dir.filePath(QStringLiteral("test.HLP"))).toStdString();
    AfxSetHelpViewerForTesting("/bin/false", socketPath);

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } painted;
    BoxRecorder boxes;
    EXPECT_EQ(RunModal(dlg, [&] {
        WidgetOf(&dlg)->installEventFilter(&painted);
        // Nothing runs the event loop between here and the help call: a tick or a paint counted
        // after it came while it waited. The 20 ms timer is due long before the answer time is
        // up, and the paint asked for now is pending as the wait begins.
        dlg.onTimer = [&] { WidgetOf(&dlg)->update(); };
        dlg.SetTimer(1, 20);
        WidgetOf(&dlg)->update();
        const int ticksBefore = events.ticks;
        const int paintsBefore = painted.paints;
        dlg.WinHelp(0, HELP_CONTENTS);
        EXPECT_GT(events.ticks, ticksBefore) << "the clock ticks while help waits";
        EXPECT_GT(painted.paints, paintsBefore) << "the window paints while help waits";
        dlg.KillTimer(1);
    }), kLeftOpen);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Failed to launch help.");
    // The help call gave up on a viewer that had its request and never answered: the request
    // waits, unread, in the silent socket.
    const int asked = ::accept4(silent, nullptr, nullptr, SOCK_NONBLOCK);
    ASSERT_GE(asked, 0) << "the help call never reached the viewer";
    char request[5] = {};
    EXPECT_EQ(::recv(asked, request, 5, 0), 5);
    EXPECT_EQ(std::string(request, 5), "SHOW ");
    ::close(asked);
    AfxSetHelpViewerForTesting("", "");
    ::close(silent);
}

// ---- The arrow keys ------------------------------------------------------------------------

namespace {
class CArrowDlg : public CDialog {
public:
    CArrowDlg() : CDialog(IDD_ARROWS) {}
    CBitmapButton keys[3];
    int clicks = 0;
    BOOL OnInitDialog() override {
        for (int i = 0; i < 3; ++i)
            keys[i].AutoLoad(static_cast<UINT>(IDC_AK1 + i), this);
        return TRUE;
    }
    void OnKey() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CArrowDlg, CDialog)
    ON_BN_CLICKED(IDC_AK1, OnKey)
END_MESSAGE_MAP()

// A key typed as the player types it: to the control with the focus, or to the window.
void Type(const CWnd& dlg, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : WidgetOf(&dlg), key, mods);
}

int FocusedId(const CWnd& dlg) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != WidgetOf(&dlg))
        return 0;
    const QVariant id = focus->property("afx.id");
    return id.isValid() ? id.toInt() : -1;
}
} // namespace

TEST_F(PlatformTest, ArrowKeysMoveTheFocusThroughItsGroupAndWrapWithin) {
    CArrowDlg arrows;
    app.m_pMainWnd = &arrows;
    EXPECT_EQ(RunModal(arrows, [&] {
        ASSERT_EQ(FocusedId(arrows), IDC_ONE);
        // Labels, the disabled key, the hidden button and the group box are passed over; a
        // button without tab stop is reached; each group wraps within itself.
        const struct {
            int from;
            Qt::Key key;
            int to;
        } cases[] = {
            {IDC_ONE, Qt::Key_Right, IDC_AK1},   {IDC_AK1, Qt::Key_Right, IDC_AK3},
            {IDC_AK3, Qt::Key_Down, IDC_NOSTOP}, {IDC_NOSTOP, Qt::Key_Right, IDC_ONE},
            {IDC_ONE, Qt::Key_Left, IDC_NOSTOP}, {IDC_NOSTOP, Qt::Key_Up, IDC_AK3},
            {IDC_AK3, Qt::Key_Left, IDC_AK1},    {IDC_TWO, Qt::Key_Right, IDC_THREE},
            {IDC_THREE, Qt::Key_Down, IDC_TWO},  {IDC_TWO, Qt::Key_Up, IDC_THREE},
        };
        for (const auto& c : cases) {
            ControlOf(arrows, c.from)->setFocus(Qt::OtherFocusReason);
            Type(arrows, c.key);
            EXPECT_EQ(FocusedId(arrows), c.to) << "from " << c.from << " by key " << c.key;
        }

        // What changes while the window runs counts: a key hidden or disabled later is passed
        // over, a button shown later is reached, and the own flag decides.
        arrows.keys[2].ShowWindow(SW_HIDE);
        arrows.GetDlgItem(IDC_NOSTOP)->EnableWindow(FALSE);
        arrows.GetDlgItem(IDC_HIDDEN)->ShowWindow(SW_SHOW);
        arrows.keys[1].EnableWindow(TRUE);
        ControlOf(arrows, IDC_AK1)->setFocus(Qt::OtherFocusReason);
        Type(arrows, Qt::Key_Right);
        EXPECT_EQ(FocusedId(arrows), IDC_AK2);
        Type(arrows, Qt::Key_Right);
        EXPECT_EQ(FocusedId(arrows), IDC_HIDDEN);
        Type(arrows, Qt::Key_Right);
        EXPECT_EQ(FocusedId(arrows), IDC_ONE);

        // An arrow with a modifier moves nothing, not even by the toolkit's own rules.
        for (const Qt::KeyboardModifiers mods : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            Type(arrows, Qt::Key_Right, mods);
            Type(arrows, Qt::Key_Down, mods);
            EXPECT_EQ(FocusedId(arrows), IDC_ONE);
        }
        // A group with nothing to take the focus but the focused control keeps it there.
        arrows.GetDlgItem(IDC_THREE)->EnableWindow(FALSE);
        ControlOf(arrows, IDC_TWO)->setFocus(Qt::OtherFocusReason);
        Type(arrows, Qt::Key_Right);
        EXPECT_EQ(FocusedId(arrows), IDC_TWO);
    }), kLeftOpen);
}

TEST_F(PlatformTest, ArrowsWithNothingFocusedStartAtTheFirstOrLastControl) {
    CArrowDlg arrows;
    app.m_pMainWnd = &arrows;
    EXPECT_EQ(RunModal(arrows, [&] {
        const struct {
            Qt::Key key;
            int to;
        } cases[] = {{Qt::Key_Right, IDC_ONE}, {Qt::Key_Down, IDC_ONE}, {Qt::Key_Left, IDC_THREE},
                     {Qt::Key_Up, IDC_THREE}};
        for (const auto& c : cases) {
            ControlOf(arrows, IDC_TWO)->setFocus(Qt::OtherFocusReason);
            arrows.GetDlgItem(IDC_TWO)->EnableWindow(FALSE); // leaves the window with no focus
            ASSERT_EQ(FocusedId(arrows), 0);
            Type(arrows, c.key);
            EXPECT_EQ(FocusedId(arrows), c.to) << c.key;
            arrows.GetDlgItem(IDC_TWO)->EnableWindow(TRUE);
        }
    }), kLeftOpen);
}

TEST_F(PlatformTest, ArrivingByArrowOnAButtonLooksAsArrivingByTab) {
    CArrowDlg arrows;
    app.m_pMainWnd = &arrows;
    EXPECT_EQ(RunModal(arrows, [&] {
        QWidget* three = ControlOf(arrows, IDC_THREE);
        const QImage unfocused = three->grab().toImage();
        ControlOf(arrows, IDC_TWO)->setFocus(Qt::OtherFocusReason);
        Type(arrows, Qt::Key_Tab);
        ASSERT_EQ(FocusedId(arrows), IDC_THREE);
        const QImage byTab = three->grab().toImage();
        EXPECT_NE(byTab, unfocused) << "the focus shows on a button";
        ControlOf(arrows, IDC_TWO)->setFocus(Qt::OtherFocusReason);
        Type(arrows, Qt::Key_Right);
        ASSERT_EQ(FocusedId(arrows), IDC_THREE);
        EXPECT_EQ(three->grab().toImage(), byTab);
        // Backwards as Shift+Tab does.
        QWidget* two = ControlOf(arrows, IDC_TWO);
        Type(arrows, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(FocusedId(arrows), IDC_TWO);
        const QImage byBacktab = two->grab().toImage();
        three->setFocus(Qt::OtherFocusReason);
        Type(arrows, Qt::Key_Left);
        ASSERT_EQ(FocusedId(arrows), IDC_TWO);
        EXPECT_EQ(two->grab().toImage(), byBacktab);
        three->setFocus(Qt::OtherFocusReason);
        // Tab still goes only from tab stop to tab stop, and the letters still press.
        Type(arrows, Qt::Key_Tab);
        EXPECT_EQ(FocusedId(arrows), IDC_ONE);
    }), kLeftOpen);
}

TEST_F(PlatformTest, AKeyReachedByArrowLooksUnfocusedAndSpaceClicksItOnce) {
    CArrowDlg arrows;
    app.m_pMainWnd = &arrows;
    EXPECT_EQ(RunModal(arrows, [&] {
        // The program's own faces: the focus face is the up face, and nothing is drawn over it.
        ASSERT_TRUE(arrows.keys[0].LoadBitmaps("IDB_4U", "IDB_4D", "IDB_4F", "IDB_4X"));
        QWidget* key = ControlOf(arrows, IDC_AK1);
        const QImage before = key->grab().toImage();
        Type(arrows, Qt::Key_Right);
        ASSERT_EQ(FocusedId(arrows), IDC_AK1);
        EXPECT_EQ(key->grab().toImage(), before);

        Type(arrows, Qt::Key_Space);
        EXPECT_EQ(arrows.clicks, 1);
        // Held down, it repeats without clicking; the release clicks once.
        QTest::keyPress(key, Qt::Key_Space);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(key, &repeat);
        EXPECT_EQ(arrows.clicks, 1);
        QTest::keyRelease(key, Qt::Key_Space);
        EXPECT_EQ(arrows.clicks, 2);
    }), kLeftOpen);
}
