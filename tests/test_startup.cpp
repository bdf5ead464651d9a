// The game's own start-up sequence run twice in one process: F1 in each toolkit; out of memory ends at 0.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <new>

#include "app/keypad_app.h"
#include "platform/testing.h"
#include "resources/program_resources.h"
#include "resources/resource.h"

namespace {
// What the test does in each run, once the game's window is up and its dictionary loaded.
std::function<void(QWidget* window)> g_script;

// Every toolkit the program starts calls this as it is made; the script is queued then and runs
// once the start-up sequence has the main window in its modal loop.
void OnToolkitMade() {
    QTimer::singleShot(0, [] {
        QWidget* window = nullptr;
        const bool up = QTest::qWaitFor(
            [&] {
                window = QApplication::activeWindow();
                auto* main = static_cast<CWinApp*>(AfxGetApp())->m_pMainWnd;
                return window != nullptr && main != nullptr &&
                       AfxWidgetOf(main) == window &&
                       main->GetDlgItem(IDC_NEWGAME)->IsWindowEnabled();
            },
            60000); // only a hang takes so long
        if (!up) {
            ADD_FAILURE() << "the game's window never came up ready";
            return;
        }
        if (g_script)
            g_script(window);
    });
}

char g_name[] = "zintok";
char* g_argv[] = {g_name, nullptr};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
        std::FILE* words = std::fopen((m_dir + "/qorvex.dat").c_str(), "wb");
        ASSERT_NE(words, nullptr);
        std::fputs("KEYPAD\r\n", words);
        std::fclose(words);
        // No manual beside the game: asking for help fails at once and says so.
        AfxSetModuleFileNameForTesting(m_dir + "/zintok");
        RegisterProgramResources();
        static bool hooked = false;
        if (!hooked)
            qAddPreRoutine(&OnToolkitMade);
        hooked = true;
        SetMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            if (onBox)
                onBox(r);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxPresenter(nullptr);
        g_script = nullptr;
        AfxSetModuleFileNameForTesting(CString());
        std::remove((m_dir + "/qorvex.dat").c_str());
        ::rmdir(m_dir.c_str());
    }
    std::string m_dir = "/tmp/zintok-startup-XXXXXX";
    std::vector<MessageBoxRequest> boxes;
    std::function<void(const MessageBoxRequest&)> onBox;
};

const char kHelpFailed[] = "Failed to launch help.";
} // namespace

TEST_F(StartupTest, EveryToolkitTheProgramStartsTurnsF1IntoHelp) {
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        boxes.clear();
        CKeypadApp app;
        g_script = [](QWidget* window) {
            QTest::keyClick(window, Qt::Key_F1);
            window->close(); // Exit: no new words, so nothing is asked
        };
        EXPECT_EQ(AfxWinMain(1, g_argv), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kHelpFailed) << "F1 asked for help";
        EXPECT_EQ(boxes[0].caption, "Zintok");
        EXPECT_EQ(qApp, nullptr) << "each run ends its toolkit";
        EXPECT_EQ(app.m_pMainWnd, nullptr);
    }
}

TEST_F(StartupTest, HandlerOutOfMemoryShowsItsBoxAndEndsWithExitCodeZero) {
    CKeypadApp app;
    // Showing the help failure runs out of memory, inside the help command's handler.
    onBox = [](const MessageBoxRequest& r) {
        if (r.text == kHelpFailed)
            throw std::bad_alloc();
    };
    bool scriptWentOn = false;
    g_script = [&](QWidget* window) {
        QTest::keyClick(window, Qt::Key_F1);
        // The exit is caught where the toolkit called in: the key's delivery returns, and from
        // now on no handler runs, neither help again nor Exit.
        scriptWentOn = true;
        QTest::keyClick(window, Qt::Key_F1);
        window->close();
    };
    EXPECT_EQ(AfxWinMain(1, g_argv), 0);
    EXPECT_TRUE(scriptWentOn);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, kHelpFailed);
    EXPECT_EQ(boxes[1].text, "Out of memory.");
    EXPECT_EQ(boxes[1].caption, "Zintok");
    EXPECT_EQ(boxes[1].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
