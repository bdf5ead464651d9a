// What screen readers are told when a key's name changes, recorded in process where the toolkit
// hands its events to the bus. Needs a screen with the accessibility bridge on (a11y.cmake).
#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/testing.h"
#include "resources/program_resources.h"
#include "resources/resource.h"
#include "tests/harness/modal_script.h"

namespace {

class CKeys : public CDialog {
public:
    CKeys() : CDialog(IDD_KEYPAD) {}
    CBitmapButton keys[KEY_COUNT];
    BOOL OnInitDialog() override {
        for (int k = 0; k < KEY_COUNT; ++k) {
            keys[k].AutoLoad(static_cast<UINT>(IDC_KEY1 + k), this);
            keys[k].LoadBitmaps("IDB_0U", "IDB_0D", "IDB_0F", "IDB_0X");
        }
        return TRUE;
    }
};

std::vector<QObject*>* g_renamed = nullptr;
void RecordRenames(QAccessibleEvent* event) {
    if (g_renamed != nullptr && event->type() == QAccessible::NameChanged)
        g_renamed->push_back(event->object());
}

TEST(AccessibleEvents, AKeysNewLetterOrFaceIsAnnouncedOnce) {
    RegisterProgramResources();
    // The toolkit passes events on only while a screen reader's bus listens.
    ASSERT_TRUE(WaitFor([] { return QAccessible::isActive(); }))
        << "the accessibility bridge never came up: run on a screen with it always on";
    CKeys dlg;
    EXPECT_EQ(RunModal(dlg, [&] {
        QObject* key = ControlOf(dlg, IDC_KEY1 + 4);
        std::vector<QObject*> renamed;
        g_renamed = &renamed;
        const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&RecordRenames);
        auto announced = [&](const std::function<void()>& change) {
            renamed.clear();
            change();
            return std::count(renamed.begin(), renamed.end(), key);
        };
        CWnd* label = dlg.GetDlgItem(IDC_LETTER1 + 4);
        EXPECT_EQ(announced([&] { label->SetWindowText("?"); }), 1);
        EXPECT_EQ(announced([&] { label->SetWindowText("?"); }), 0) << "nothing new to say";
        EXPECT_EQ(announced([&] { label->SetWindowText("K"); }), 1);
        EXPECT_EQ(announced([&] { dlg.keys[4].LoadBitmaps("IDB_4U", "IDB_4D", "IDB_4F", "IDB_4X"); }), 1);
        EXPECT_EQ(announced([&] { dlg.keys[4].LoadBitmaps("IDB_4U", "IDB_4D", "IDB_4F", "IDB_4X"); }), 0);
        // Another key's letter and the scoreboard say nothing of this key.
        EXPECT_EQ(announced([&] { dlg.GetDlgItem(IDC_LETTER1 + 5)->SetWindowText("?"); }), 0);
        EXPECT_EQ(announced([&] { dlg.GetDlgItem(IDC_PLAYED)->SetWindowText("1"); }), 0);
        QAccessible::installUpdateHandler(previous);
        g_renamed = nullptr;
    }), kLeftOpen);
}

} // namespace
