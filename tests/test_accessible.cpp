// What assistive tools are told of the keys, their labels, the dialogs and the icon, asked in
// process (no AT-SPI bus needed).
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <utility>
#include <vector>

#include "platform/testing.h"
#include "resources/image_words.h"
#include "resources/program_resources.h"
#include "resources/resource.h"
#include "tests/harness/modal_script.h"

namespace {

// Nine sets, '0' to '8', must each describe their key. Any near-miss name (wrong set, no suffix,
// an extra or unknown suffix, lower case, empty, wrong prefix) must give null, and so must null
// itself.
TEST(ImageWordsTest, EveryFaceOfASetHasTheWordsOfItsKey) {
    const struct {
        char set;
        const char* words;
    } cases[] = {{'0', "blank key"}, {'1', "2 ABC"}, {'2', "3 DEF"}, {'3', "4 GHI"}, {'4', "5 JKL"},
                 {'5', "6 MNO"},     {'6', "7 PRS"}, {'7', "8 TUV"}, {'8', "9 WXY"}};
    for (const auto& c : cases)
        for (const char suffix : std::string("UDFX")) {
            const std::string name = std::string("IDB_") + c.set + suffix;
            // The ASSERT ends the test at the first name with no words, before its text is
            // compared.
            ASSERT_NE(DescribeProgramImage(name.c_str()), nullptr) << name;
            EXPECT_STREQ(DescribeProgramImage(name.c_str()), c.words) << name;
        }
    EXPECT_STREQ(DescribeProgramImage("ICON"), "Zintok");
    for (const char* other : {"IDB_9U", "IDB_1", "IDB_1UX", "IDB_1Q", "icon", "", "IDC_1U"})
        EXPECT_EQ(DescribeProgramImage(other), nullptr) << other;
    EXPECT_EQ(DescribeProgramImage(nullptr), nullptr);
}

// A test dialog over either template. On the keypad it puts a bitmap button with the blank faces
// on every key and counts clicks on the first three keys; other templates get no setup.
class CKeysAndIcon : public CDialog {
public:
    // m_template keeps the id so that OnInitDialog can tell the keypad from the about box.
    explicit CKeysAndIcon(UINT id) : CDialog(id), m_template(id) {}
    CBitmapButton keys[KEY_COUNT];
    int clicks[KEY_COUNT] = {};
    BOOL OnInitDialog() override {
        if (m_template == IDD_KEYPAD)
            for (int k = 0; k < KEY_COUNT; ++k) {
                // AutoLoad binds the button object to the template's control of this id, so
                // LoadBitmaps gives faces to that control.
                keys[k].AutoLoad(static_cast<UINT>(IDC_KEY1 + k), this);
                keys[k].LoadBitmaps("IDB_0U", "IDB_0D", "IDB_0F", "IDB_0X");
            }
        return TRUE;
    }
    void OnKey1() { ++clicks[0]; }
    void OnKey2() { ++clicks[1]; }
    void OnKey3() { ++clicks[2]; }
    DECLARE_MESSAGE_MAP()

private:
    UINT m_template;
};
// Only the first three keys have handlers, so clicks on the others go uncounted; the tests press
// none of them.
BEGIN_MESSAGE_MAP(CKeysAndIcon, CDialog)
ON_BN_CLICKED(IDC_KEY1, OnKey1)
ON_BN_CLICKED(IDC_KEY1 + 1, OnKey2)
ON_BN_CLICKED(IDC_KEY1 + 2, OnKey3)
END_MESSAGE_MAP()

QAccessibleInterface* Accessible(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

class AccessibleTest : public ::testing::Test {
protected:
    // Registers the images and their words before each test, so the face names loaded below
    // resolve.
    void SetUp() override { RegisterProgramResources(); }
};

TEST_F(AccessibleTest, KeysAreButtonsNamedByTheFaceTheyShow) {
    CKeysAndIcon dlg(IDD_KEYPAD);
    EXPECT_EQ(RunModal(dlg, [&] {
        for (int k = 0; k < KEY_COUNT; ++k) {
            QAccessibleInterface* key = Accessible(ControlOf(dlg, IDC_KEY1 + k));
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->role(), QAccessible::Button);
            // Before any change, every key shows the blank set and is disabled.
            EXPECT_EQ(key->text(QAccessible::Name), QStringLiteral("blank key"));
            EXPECT_TRUE(key->state().disabled);
        }
        // New faces, new name; enabling shows in the state.
        dlg.keys[2].SetWindowText("IDB_6");
        dlg.keys[2].LoadBitmaps("IDB_6U", "IDB_6D", "IDB_6F", "IDB_6X");
        dlg.keys[2].EnableWindow(TRUE);
        // Name and state are read when asked, so this interface follows later changes to its
        // button, as the check after the next reload shows.
        QAccessibleInterface* key = Accessible(ControlOf(dlg, IDC_KEY1 + 2));
        EXPECT_EQ(key->text(QAccessible::Name), QStringLiteral("7 PRS"));
        EXPECT_FALSE(key->state().disabled);
        // A set without pictures leaves the key without faces, and without words.
        dlg.keys[2].LoadBitmaps("IDB_9U", "IDB_9D", "IDB_9F", "IDB_9X");
        EXPECT_EQ(key->text(QAccessible::Name), QString());
    }), kLeftOpen);
}

TEST_F(AccessibleTest, PressingAKeyFromAnAssistiveToolClicksItOnceWithTheFocus) {
    CKeysAndIcon dlg(IDD_KEYPAD);
    EXPECT_EQ(RunModal(dlg, [&] {
        QWidget* first = ControlOf(dlg, IDC_KEY1);
        QWidget* second = ControlOf(dlg, IDC_KEY1 + 1);
        dlg.keys[1].EnableWindow(TRUE);
        // The first key stays disabled; its interface is kept so it can be pressed later.
        QAccessibleActionInterface* disabledKey = Accessible(first)->actionInterface();
        QAccessibleActionInterface* key = Accessible(second)->actionInterface();
        ASSERT_NE(key, nullptr);
        ASSERT_TRUE(key->actionNames().contains(QAccessibleActionInterface::pressAction()));

        // A press from the tool clicks a little later, as a button shown going down and up. A
        // press on a third key, clicked after it, marks the moment every earlier press is over.
        dlg.keys[2].EnableWindow(TRUE);
        // The marker is the third key: pressing it and waiting for its count to rise shows that
        // every press queued before it has been handled.
        QAccessibleActionInterface* marker = Accessible(ControlOf(dlg, IDC_KEY1 + 2))->actionInterface();
        auto allEarlierPressesOver = [&] {
            const int before = dlg.clicks[2];
            marker->doAction(QAccessibleActionInterface::pressAction());
            return WaitFor([&] { return dlg.clicks[2] == before + 1; });
        };

        key->doAction(QAccessibleActionInterface::pressAction());
        // The focus moves at once, before the click arrives.
        EXPECT_TRUE(second->hasFocus()); // the game finds the clicked key by the focus
        EXPECT_TRUE(Accessible(second)->state().pressed);
        // The click comes later, through the event loop, so the test waits for it.
        EXPECT_TRUE(WaitFor([&] { return dlg.clicks[1] == 1; }));
        ASSERT_TRUE(allEarlierPressesOver());
        // Still 1 after the marker: one press from the tool gives exactly one click, not two.
        EXPECT_EQ(dlg.clicks[1], 1);
        EXPECT_FALSE(Accessible(second)->state().pressed);

        // A press on a disabled key must give no click.
        disabledKey->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(allEarlierPressesOver());
        EXPECT_EQ(dlg.clicks[0], 0);

        // Disabled while held: no click.
        key->doAction(QAccessibleActionInterface::pressAction());
        // The key is disabled before its delayed click lands, so the count of 1 must hold.
        dlg.keys[1].EnableWindow(FALSE);
        ASSERT_TRUE(allEarlierPressesOver());
        EXPECT_EQ(dlg.clicks[1], 1);
    }), kLeftOpen);
}

// Only direct children whose "afx.text" is "ICON" are counted. Exactly one must exist, seen as a
// graphic named after the program.
TEST_F(AccessibleTest, TheAboutBoxIconIsNamedAfterTheProgram) {
    CKeysAndIcon about(IDD_ABOUT);
    EXPECT_EQ(RunModal(about, [&] {
        int icons = 0;
        for (QObject* child : WidgetOf(&about)->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w == nullptr || w->property("afx.text").toString() != QLatin1String("ICON"))
                continue;
            ++icons;
            EXPECT_EQ(Accessible(w)->role(), QAccessible::Graphic);
            EXPECT_EQ(Accessible(w)->text(QAccessible::Name), QStringLiteral("Zintok"));
        }
        EXPECT_EQ(icons, 1);
    }), kLeftOpen);
}

// The interfaces this one names in its relations of this kind.
QList<QAccessibleInterface*> Related(QAccessibleInterface* iface, QAccessible::Relation kind) {
    // relations() gives pairs of the other interface and the relation; the first of each pair is
    // kept, in the order given.
    QList<QAccessibleInterface*> found;
    for (const auto& relation : iface->relations(kind))
        found.append(relation.first);
    return found;
}

QWidget* ControlWithText(const CWnd& dlg, const char* text) {
    // Searches direct children only and returns the first whose "afx.text" equals text, or null if
    // none does.
    for (QObject* child : WidgetOf(&dlg)->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w != nullptr && w->property("afx.text").toString() == QLatin1String(text))
            return w;
    }
    return nullptr;
}

TEST_F(AccessibleTest, AKeyIsNamedWithTheLetterChosenOnIt) {
    CKeysAndIcon dlg(IDD_KEYPAD);
    EXPECT_EQ(RunModal(dlg, [&] {
        dlg.keys[2].LoadBitmaps("IDB_7U", "IDB_7D", "IDB_7F", "IDB_7X");
        QAccessibleInterface* key = Accessible(ControlOf(dlg, IDC_KEY1 + 2));
        const struct {
            const char* label;
            const char* name;
        } cases[] = {{"", "8 TUV"}, {"?", "8 TUV, no letter chosen"}, {"U", "8 TUV, U"}, {"V", "8 TUV, V"}};
        for (const auto& c : cases) {
            dlg.GetDlgItem(IDC_LETTER1 + 2)->SetWindowText(c.label);
            EXPECT_EQ(key->text(QAccessible::Name), QLatin1String(c.name)) << c.label;
        }
        // A key of no face says its letter alone; its neighbours keep their own names.
        dlg.keys[2].LoadBitmaps("IDB_9U");
        // The label is still "V", the last case of the loop above.
        EXPECT_EQ(key->text(QAccessible::Name), QStringLiteral("V"));
        EXPECT_EQ(Accessible(ControlOf(dlg, IDC_KEY1 + 3))->text(QAccessible::Name),
                  QStringLiteral("blank key"));
    }), kLeftOpen);
}

TEST_F(AccessibleTest, CaptionsLabelTheirValuesAndKeysControlTheirLettersBothWaysAndNothingElse) {
    CKeysAndIcon dlg(IDD_KEYPAD);
    EXPECT_EQ(RunModal(dlg, [&] {
        // A key's name says its letter already: its letter is no label, which screen readers
        // would say before the name, but the text the key controls.
        for (int k = 0; k < KEY_COUNT; ++k) {
            QAccessibleInterface* key = Accessible(ControlOf(dlg, IDC_KEY1 + k));
            QAccessibleInterface* letter = Accessible(ControlOf(dlg, IDC_LETTER1 + k));
            // Both directions are checked, each as a list holding only the one partner.
            EXPECT_EQ(Related(key, QAccessible::Controlled), QList<QAccessibleInterface*>{letter}) << k;
            EXPECT_EQ(Related(letter, QAccessible::Controller), QList<QAccessibleInterface*>{key}) << k;
            EXPECT_TRUE(Related(key, QAccessible::Label).isEmpty()) << k;
            EXPECT_TRUE(Related(letter, QAccessible::Labelled).isEmpty()) << k;
        }
        std::vector<std::pair<QWidget*, QWidget*>> expected; // caption, the value it names
        const struct {
            const char* caption;
            int value;
        } captions[] = {{"Games Played:", IDC_PLAYED}, {"Games Won:", IDC_WON},
                        {"Percent Won:", IDC_PERCENT}, {"Current:", IDC_CURRENT},
                        {"Elapsed:", IDC_ELAPSED}};
        for (const auto& c : captions) {
            // The ASSERT comes first, so a caption missing from the template stops the test before
            // a null pair is stored.
            ASSERT_NE(ControlWithText(dlg, c.caption), nullptr) << c.caption;
            expected.emplace_back(ControlWithText(dlg, c.caption), ControlOf(dlg, c.value));
        }
        for (const auto& [label, named] : expected) {
            EXPECT_EQ(Related(Accessible(label), QAccessible::Labelled),
                      QList<QAccessibleInterface*>{Accessible(named)})
                << label->property("afx.text").toString().toStdString();
            EXPECT_EQ(Related(Accessible(named), QAccessible::Label),
                      QList<QAccessibleInterface*>{Accessible(label)})
                << label->property("afx.text").toString().toStdString();
        }
        // A value keeps its own name: the caption is its relation, not part of its text.
        dlg.GetDlgItem(IDC_PLAYED)->SetWindowText("3");
        EXPECT_EQ(Accessible(ControlOf(dlg, IDC_PLAYED))->text(QAccessible::Name), QStringLiteral("3"));

        int labelled = 0;
        int controlled = 0;
        // Counting every direct widget child shows that no other control carries such a relation.
        // Only the five captions label values, and only the KEY_COUNT letters have controllers.
        for (QObject* child : WidgetOf(&dlg)->children())
            if (child->isWidgetType()) {
                QAccessibleInterface* iface = Accessible(static_cast<QWidget*>(child));
                labelled += !Related(iface, QAccessible::Labelled).isEmpty();
                controlled += !Related(iface, QAccessible::Controller).isEmpty();
            }
        EXPECT_EQ(labelled, static_cast<int>(expected.size()));
        EXPECT_EQ(controlled, KEY_COUNT);
    }), kLeftOpen);
    // The about box has no captions tied to values, so none of its children may be labelled or be
    // a label.
    CKeysAndIcon about(IDD_ABOUT);
    EXPECT_EQ(RunModal(about, [&] {
        for (QObject* child : WidgetOf(&about)->children())
            if (child->isWidgetType()) {
                QAccessibleInterface* iface = Accessible(static_cast<QWidget*>(child));
                EXPECT_TRUE(Related(iface, QAccessible::Labelled).isEmpty());
                EXPECT_TRUE(Related(iface, QAccessible::Label).isEmpty());
            }
    }), kLeftOpen);
}

TEST_F(AccessibleTest, AKeyTellsItsPlaceAmongTheKeysInPlayAndALetterIsSaidInWords) {
    CKeysAndIcon dlg(IDD_KEYPAD);
    EXPECT_EQ(RunModal(dlg, [&] {
        // The description counts only the shown keys. With all ten shown, the first is "key 1 of
        // 10"; hiding keys 6 to 9 leaves six, and key 6 gets no description.
        auto place = [&](int k) {
            return Accessible(ControlOf(dlg, IDC_KEY1 + k))->text(QAccessible::Description);
        };
        EXPECT_EQ(place(0), QStringLiteral("key 1 of 10"));
        EXPECT_EQ(place(9), QStringLiteral("key 10 of 10"));
        for (int k = 6; k < KEY_COUNT; ++k)
            dlg.keys[k].ShowWindow(SW_HIDE);
        EXPECT_EQ(place(0), QStringLiteral("key 1 of 6"));
        EXPECT_EQ(place(5), QStringLiteral("key 6 of 6"));
        EXPECT_EQ(place(6), QString()) << "a hidden key has no place";
        // The letter "?" is read out in words, while any other letter is read as itself.
        dlg.GetDlgItem(IDC_LETTER1)->SetWindowText("?");
        EXPECT_EQ(Accessible(ControlOf(dlg, IDC_LETTER1))->text(QAccessible::Name),
                  QStringLiteral("no letter chosen"));
        dlg.GetDlgItem(IDC_LETTER1)->SetWindowText("K");
        EXPECT_EQ(Accessible(ControlOf(dlg, IDC_LETTER1))->text(QAccessible::Name), QStringLiteral("K"));
    }), kLeftOpen);
}

TEST_F(AccessibleTest, ADialogListsOnlyTheControlsThatAreShown) {
    CKeysAndIcon dlg(IDD_KEYPAD);
    EXPECT_EQ(RunModal(dlg, [&] {
        QAccessibleInterface* window = Accessible(WidgetOf(&dlg));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->role(), QAccessible::Dialog);
        EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Zintok"));
        // Lists the window's accessible children, checking each one's index and parent against the
        // window on the way.
        auto listed = [&] {
            std::vector<QObject*> objects;
            for (int i = 0; i < window->childCount(); ++i) {
                QAccessibleInterface* child = window->child(i);
                EXPECT_EQ(window->indexOfChild(child), i);
                EXPECT_EQ(child->parent(), window);
                objects.push_back(child->object());
            }
            return objects;
        };
        auto has = [](const std::vector<QObject*>& objects, QObject* o) {
            return std::find(objects.begin(), objects.end(), o) != objects.end();
        };
        const std::vector<QObject*> all = listed();
        EXPECT_EQ(all.size(), 39u) << "the template's 40 controls but the hidden Load button";
        EXPECT_FALSE(has(all, ControlOf(dlg, IDC_LOAD)));
        // The hidden Load button has no index in the dialog either.
        EXPECT_EQ(window->indexOfChild(Accessible(ControlOf(dlg, IDC_LOAD))), -1);

        // Hidden by the program, a key leaves the list; shown again, it is back in its place.
        dlg.keys[7].ShowWindow(SW_HIDE);
        const std::vector<QObject*> fewer = listed();
        EXPECT_EQ(fewer.size(), 38u);
        EXPECT_FALSE(has(fewer, ControlOf(dlg, IDC_KEY1 + 7)));
        dlg.keys[7].ShowWindow(SW_SHOW);
        // Shown again, key 7 returns at its old position, so the whole list equals the first one.
        EXPECT_EQ(listed(), all);
    }), kLeftOpen);
}

} // namespace
