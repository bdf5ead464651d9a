// The start-up sequence run twice in one process: F1 in each toolkit; out of memory ends at 0.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <new>

#include "platform/testing.h"

namespace {
constexpr UINT IDD_RUN = 900;
constexpr int IDC_GO = 300;
constexpr UINT IDS_OUT_OF_MEMORY = 105;

const DLGITEMTEMPLATE kItems[] = {
    {ControlKind::PushButton, IDC_GO, 5, 5, 30, 14, "&Go", WS_VISIBLE | WS_TABSTOP},
};
const DLGTEMPLATE kRun = {"Run", "System", 8, 0, 0, 60, 30,
                         WS_POPUP | WS_VISIBLE | WS_CAPTION, kItems, 1};

const char* FindString(UINT id) {
    return id == 0xE000 ? "Startup" : id == IDS_OUT_OF_MEMORY ? "Out of memory." : nullptr;
}
bool FindNoImage(const char*, CPixelImage&) { return false; }
const DLGTEMPLATE* FindDialog(UINT id) { return id == IDD_RUN ? &kRun : nullptr; }

// The main window: once its loop runs it plays the test's part, then ends.
class CRunDlg : public CDialog {
public:
    std::function<void(CRunDlg&)> script;
    CRunDlg() : CDialog(IDD_RUN) {}
    BOOL OnInitDialog() override {
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_GO + 1, 0), 0);
        return TRUE;
    }
    void OnRun() {
        script(*this);
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRunDlg, CDialog)
    ON_COMMAND(IDC_GO + 1, OnRun)
END_MESSAGE_MAP()

// Built as the game's application object is: its start-up routine runs the main window and
// takes the fatal-error return.
class CRunApp : public CWinApp {
public:
    std::function<void(CRunDlg&)> script;
    int helps = 0;
    CRunApp() : CWinApp("Startup") {}
    BOOL InitInstance() override {
        try {
            CRunDlg dlg;
            dlg.script = script;
            m_pMainWnd = &dlg;
            dlg.DoModal();
        } catch (const CReturnToStartup&) {
            m_pMainWnd = nullptr;
            return FALSE;
        }
        m_pMainWnd = nullptr;
        return FALSE;
    }
    void OnHelp() { ++helps; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRunApp, CWinApp)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

char g_name[] = "test_startup";
char* g_argv[] = {g_name, nullptr};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        AFX_RESOURCES resources{&FindString, &FindNoImage, &FindNoImage, &FindDialog};
        resources.outOfMemoryString = IDS_OUT_OF_MEMORY;
        AfxSetResources(resources);
        SetMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxPresenter(nullptr); }
    std::vector<MessageBoxRequest> boxes;
};
} // namespace

TEST_F(StartupTest, EveryToolkitTheProgramStartsTurnsF1IntoHelp) {
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        CRunApp app;
        app.script = [](CRunDlg& dlg) {
            QTest::keyClick(AfxWidgetOf(&dlg), Qt::Key_F1);
        };
        EXPECT_EQ(AfxWinMain(1, g_argv), 0);
        EXPECT_EQ(app.helps, 1);
        EXPECT_EQ(qApp, nullptr) << "each run ends its toolkit";
    }
}

TEST_F(StartupTest, HandlerOutOfMemoryShowsItsBoxAndEndsWithExitCodeZero) {
    CRunApp app;
    bool ranOn = false;
    app.script = [&](CRunDlg&) {
        throw std::bad_alloc();
        ranOn = true;
    };
    EXPECT_EQ(AfxWinMain(1, g_argv), 0);
    EXPECT_FALSE(ranOn);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Out of memory.");
    EXPECT_EQ(boxes[0].caption, "Startup");
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
