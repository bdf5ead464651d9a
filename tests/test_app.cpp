// The application shell: the executable's directory, formatting, help routing, and start-up
// ending through the fatal-error return with nothing written.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/keypad_app.h"
#include "platform/testing.h"
#include "resources/program_resources.h"
#include "window/keypad_dlg.h"
#include "tests/harness/modal_script.h"

TEST(ShellServices, AppDirectoryKeepsItsTrailingSeparator) {
    // Deeper than the old 1024-byte buffer: the whole path counts, not an ancestor of it.
    const CString deep = "/" + CString(700, 'a') + "/" + CString(700, 'b') + "/";
    const struct { CString exe; CString dir; } cases[] = {
        {"/usr/games/zintok", "/usr/games/"},
        {"/zintok", "/"},
        {"/a b/c.d/zintok.bin", "/a b/c.d/"},
        {deep + "zintok", deep},
    };
    for (const auto& c : cases) {
        AfxSetModuleFileNameForTesting(c.exe);
        EXPECT_EQ(GetAppDirectory(), c.dir) << c.exe.size() << " characters";
    }
    // No absolute path (a failed look-up): the dictionary would be read and saved wherever the
    // program was started, so the program takes the fatal exit instead.
    AfxSetModuleFileNameForTesting("zintok");
    EXPECT_THROW(GetAppDirectory(), CReturnToStartup);
    AfxSetModuleFileNameForTesting("");
    const CString real = GetAppDirectory();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), '/');
    EXPECT_TRUE(QDir(QString::fromStdString(real)).exists(QStringLiteral("test_app")));
}

TEST(ShellServices, FormatStringFillsAndStaysWithinItsBuffer) {
    CString s;
    FormatString(s, "IDB_%1d", 7);
    EXPECT_EQ(s, "IDB_7");
    FormatString(s, "\"%s\" is an invalid word.", "AB????");
    EXPECT_EQ(s, "\"AB????\" is an invalid word.");
    const int16_t played = 32767;
    FormatString(s, "%d", played);
    EXPECT_EQ(s, "32767");
    const CString longText(3000, 'x');
    FormatString(s, "%s", longText.c_str());
    EXPECT_EQ(s.size(), 1023u);
}

TEST(ShellServices, AbortToStartupThrowsTheReturn) {
    EXPECT_THROW(AbortToStartup(), CReturnToStartup);
}

namespace {
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramResources();
        ASSERT_TRUE(dir.isValid());
        AfxSetModuleFileNameForTesting(dir.filePath(QStringLiteral("zintok")).toStdString());
        AfxInitFramework();
    }
    void TearDown() override { AfxSetModuleFileNameForTesting(""); }

    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    void WriteDictionary(const char* bytes) {
        QFile f(dir.filePath(QStringLiteral("qorvex.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
};
} // namespace

TEST_F(ShellTest, MissingDictionaryEndsStartUpAfterTheFatalBoxWithNothingWritten) {
    CKeypadApp app;
    BoxRecorder boxes;
    EXPECT_EQ(app.InitInstance(), FALSE);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Cannot read dictionary file " + dir.filePath(QStringLiteral("qorvex.dat")).toStdString() + ".");
    EXPECT_EQ(boxes.boxes[0].caption, "Zintok - Fatal Error");
    EXPECT_EQ(boxes.boxes[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(ShellTest, WordlessDictionaryEndsStartUpWithoutTheSaveQuestion) {
    WriteDictionary("AB\r\nQUARTZ\r\n");
    CKeypadApp app;
    BoxRecorder boxes;
    EXPECT_EQ(app.InitInstance(), FALSE);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Dictionary file contains no words.");
    EXPECT_EQ(Files(), QStringList{QStringLiteral("qorvex.dat")});
}

TEST_F(ShellTest, HelpCommandGoesFromTheMainWindowToTheApplication) {
    WriteDictionary("KEYPAD\r\n");
    CKeypadApp app;
    AfxInitFramework(); // the framework's start-up gives the application its title
    BoxRecorder boxes;
    CKeypadDlg* dlgSeen = nullptr;
    // The main window has no handler of its own for ID_HELP; the application's table runs the
    // help request, which fails here (no help file) and says so over the main window.
    boxes.onShow = [&](const MessageBoxRequest& r) {
        if (r.text == "Failed to launch help.") {
            EXPECT_EQ(r.caption, "Zintok");
            EXPECT_EQ(r.flags, MB_OK | MB_ICONEXCLAMATION);
            dlgSeen = static_cast<CKeypadDlg*>(app.m_pMainWnd);
            EXPECT_EQ(r.owner, app.m_pMainWnd);
        }
    };
    CKeypadDlg dlg;
    app.m_pMainWnd = &dlg;
    EXPECT_EQ(RunModal(dlg, [&] { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_HELP), 0)); }), kLeftOpen);
    EXPECT_EQ(dlgSeen, &dlg);
}
