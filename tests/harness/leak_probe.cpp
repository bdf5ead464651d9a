// A dialog whose timer handler leaks on purpose: the sanitizer build must report it, so that the
// leak suppressions are known not to hide the program's own leaks under the modal loop.
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "tests/harness/modal_script.h"

namespace {
const DLGITEMTEMPLATE kItems[] = {
    {ControlKind::PushButton, IDOK, 5, 5, 30, 14, "OK", WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const DLGTEMPLATE kProbe = {"Probe", "System", 8, 0, 0, 50, 30, WS_POPUP | WS_VISIBLE | WS_CAPTION,
                            kItems, 1};
const DLGTEMPLATE* FindProbeDialog(UINT id) { return id == 1 ? &kProbe : nullptr; }
const char* FindNoString(UINT) { return nullptr; }

char* volatile g_lost = nullptr;

class CLeakyDlg : public CDialog {
public:
    CLeakyDlg() : CDialog(1) {}
    int ticks = 0;
    BOOL OnInitDialog() override {
        SetTimer(1, 10, nullptr);
        return TRUE;
    }
    void OnTimer(UINT) {
        if (++ticks == 1)
            g_lost = new char[4242]; // never freed
        g_lost = nullptr;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLeakyDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()
} // namespace

TEST(LeakProbe, TimerHandlerLeaksUnderTheModalLoop) {
    AfxSetResources(AFX_RESOURCES{&FindNoString, nullptr, nullptr, &FindProbeDialog});
    CWinApp app("Probe");
    CLeakyDlg dlg;
    app.m_pMainWnd = &dlg;
    EXPECT_EQ(RunModal(dlg, [&] { ASSERT_TRUE(WaitFor([&] { return dlg.ticks >= 2; })); }), kLeftOpen);
    dlg.KillTimer(1);
}
