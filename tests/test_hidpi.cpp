// The program on a scaled screen: key faces and icons enlarged by whole pixels, sharp text, same
// layout.
//
//   test_hidpi --set=QT_SCALE_FACTOR=2 --expect-scale=2
// --set puts a variable into the environment before the toolkit starts; --expect-scale is the
// whole number of device pixels per pixel the window must get.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/testing.h"
#include "resources/key_faces.h"
#include "resources/program_icon.h"
#include "resources/program_resources.h"
#include "resources/resource.h"
#include "tests/harness/modal_script.h"

namespace {

int g_expectedScale = 0;
int ExpectedScale() {
    return g_expectedScale;
}

// The real main window template with real keys, without the game behind it.
class CKeypadLayout : public CDialog {
public:
    CKeypadLayout() : CDialog(IDD_KEYPAD) {}
    CBitmapButton keys[KEY_COUNT];
    BOOL OnInitDialog() override {
        for (int k = 0; k < KEY_COUNT; ++k)
            keys[k].AutoLoad(static_cast<UINT>(IDC_KEY1 + k), this);
        return TRUE;
    }
};

QImage FaceEnlarged(const std::string& name, int scale) {
    CPixelImage face;
    if (!FindKeyFace(name.c_str(), face))
        return {};
    QImage out(face.width * scale, face.height * scale, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, face.At(x / scale, y / scale));
    return out;
}

// Pixels of shot, from (left, top), that differ from the expected picture.
int Differences(const QImage& shot, const QImage& expected, int left = 0, int top = 0) {
    int wrong = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            wrong += (shot.pixel(left + x, top + y) | 0xFF000000u) != expected.pixel(x, y);
    return wrong;
}

// Blocks of scale x scale device pixels, one per pixel of the picture, that are not of one colour.
int MixedBlocks(const QImage& shot, int scale) {
    int mixed = 0;
    for (int y = 0; y + scale <= shot.height(); y += scale)
        for (int x = 0; x + scale <= shot.width(); x += scale) {
            bool uniform = true;
            for (int dy = 0; dy < scale && uniform; ++dy)
                for (int dx = 0; dx < scale && uniform; ++dx)
                    uniform = shot.pixel(x + dx, y + dy) == shot.pixel(x, y);
            mixed += uniform ? 0 : 1;
        }
    return mixed;
}

int Colours(const QImage& shot) {
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    return static_cast<int>(colours.size());
}

class HiDpiTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramResources();
        ASSERT_GE(ExpectedScale(), 2) << "give --expect-scale";
    }
    QWidget* Key(int k) { return ControlOf(dlg, IDC_KEY1 + k); }
    CKeypadLayout dlg;
};

TEST_F(HiDpiTest, WindowGetsAWholeNumberOfDevicePixelsPerPixel) {
    EXPECT_EQ(RunModal(dlg, [&] {
        EXPECT_EQ(WidgetOf(&dlg)->devicePixelRatioF(), ExpectedScale());
        // The layout keeps its logical size: everything grows in proportion.
        EXPECT_EQ(WidgetOf(&dlg)->size(), QSize(562, 342));
        EXPECT_EQ(Key(0)->size(), QSize(KEY_FACE_WIDTH, KEY_FACE_HEIGHT));
    }), kLeftOpen);
}

TEST_F(HiDpiTest, EveryFaceIsAnExactEnlargementOfItsPixels) {
    const int scale = ExpectedScale();
    EXPECT_EQ(RunModal(dlg, [&] {
        CBitmapButton& key = dlg.keys[3];
        key.EnableWindow(TRUE);
        const QPoint centre = Key(3)->mapTo(Key(3)->window(), Key(3)->rect().center());
        for (int n = 0; n <= 8; ++n) {
            const std::string set = "IDB_" + std::to_string(n);
            ASSERT_TRUE(key.LoadBitmaps((set + "U").c_str(), (set + "D").c_str(),
                                        (set + "F").c_str(), (set + "X").c_str()));
            const QImage up = Key(3)->grab().toImage();
            ASSERT_EQ(up.size(), QSize(KEY_FACE_WIDTH * scale, KEY_FACE_HEIGHT * scale));
            EXPECT_EQ(Differences(up, FaceEnlarged(set + "U", scale)), 0) << set << "U";

            // Held down with the mouse: the pressed face, just as sharp.
            QTest::mousePress(Key(3)->window()->windowHandle(), Qt::LeftButton, {}, centre);
            const QImage down = Key(3)->grab().toImage();
            QTest::mouseRelease(Key(3)->window()->windowHandle(), Qt::LeftButton, {}, centre);
            EXPECT_EQ(Differences(down, FaceEnlarged(set + "D", scale)), 0) << set << "D";
        }
    }), kLeftOpen);
}

TEST_F(HiDpiTest, KeysLandOnWholeDevicePixelsInTheWindow) {
    const int scale = ExpectedScale();
    EXPECT_EQ(RunModal(dlg, [&] {
        const QImage window = WidgetOf(&dlg)->grab().toImage();
        ASSERT_EQ(window.size(), QSize(562 * scale, 342 * scale));
        // Every key shows the template's set 1 (disabled, which looks the same as up).
        const QImage face = FaceEnlarged("IDB_1U", scale);
        for (int k = 0; k < KEY_COUNT; ++k) {
            const QPoint at = Key(k)->mapTo(WidgetOf(&dlg), QPoint(0, 0)) * scale;
            EXPECT_EQ(Differences(window, face, at.x(), at.y()), 0) << "key " << k;
        }
    }), kLeftOpen);
}

TEST_F(HiDpiTest, TextIsDrawnAtTheScreensResolution) {
    const int scale = ExpectedScale();
    EXPECT_EQ(RunModal(dlg, [&] {
        // A label of the scoreboard: text drawn at device resolution has detail inside a
        // logical pixel; an enlarged small picture would have none.
        QWidget* label = nullptr;
        for (QObject* child : WidgetOf(&dlg)->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w != nullptr &&
                w->property("afx.text").toString() == QLatin1String("Games Played:"))
                label = w;
        }
        ASSERT_NE(label, nullptr);
        const QImage shot = label->grab().toImage();
        ASSERT_EQ(shot.size(), label->size() * scale);
        int detailed = 0;
        for (int y = 0; y + scale <= shot.height(); y += scale)
            for (int x = 0; x + scale <= shot.width(); x += scale) {
                const QRgb first = shot.pixel(x, y);
                bool uniform = true;
                for (int dy = 0; dy < scale && uniform; ++dy)
                    for (int dx = 0; dx < scale && uniform; ++dx)
                        uniform = shot.pixel(x + dx, y + dy) == first;
                detailed += uniform ? 0 : 1;
            }
        EXPECT_GT(detailed, 20);
    }), kLeftOpen);
}

TEST_F(HiDpiTest, TheAboutBoxIconIsAnExactEnlargementOfItsPixels) {
    const int scale = ExpectedScale();
    CDialog about(IDD_ABOUT);
    CPixelImage icon;
    ASSERT_TRUE(FindProgramIcon("ICON", icon));
    EXPECT_EQ(RunModal(about, [&] {
        QWidget* control = nullptr;
        for (auto* w : WidgetOf(&about)->findChildren<QWidget*>())
            if (w->property("afx.text").toString() == QLatin1String("ICON"))
                control = w;
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->size(), QSize(icon.width, icon.height));
        const QImage shot = control->grab().toImage();
        ASSERT_EQ(shot.size(), QSize(icon.width * scale, icon.height * scale));
        // Transparent pixels show the box's background; every other one is the icon's own colour.
        const QRgb background = shot.pixel(0, 0);
        int wrong = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const uint32_t pixel = icon.At(x / scale, y / scale);
                const QRgb expected = (pixel >> 24) == 0xFF ? pixel : background;
                wrong += (shot.pixel(x, y) | 0xFF000000u) != (expected | 0xFF000000u);
            }
        EXPECT_EQ(wrong, 0);
    }), kLeftOpen);
}

TEST_F(HiDpiTest, MessageBoxIconsAreEnlargedByWholePixels) {
    const int scale = ExpectedScale();
    const struct {
        UINT flags;
        QMessageBox::Icon kind;
    } cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning},
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Information},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question},
    };
    EXPECT_EQ(RunModal(dlg, [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.kind);
            QImage shot;
            QMessageBox::Icon kind = QMessageBox::NoIcon;
            bool seen = false;
            // The box runs its own loop: look at it from inside, once it is up, then answer it.
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr || !box->isVisible() || seen)
                    return;
                seen = true;
                kind = box->icon();
                if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
                    shot = label->grab().toImage();
                box->defaultButton()->click();
            });
            look.start(10);
            ::MessageBox(&dlg, "A box", "Zintok", c.flags);
            look.stop();
            ASSERT_TRUE(seen);
            EXPECT_EQ(kind, c.kind);
            ASSERT_FALSE(shot.isNull());
            EXPECT_EQ(shot.size(), QSize(32 * scale, 32 * scale));
            EXPECT_GT(Colours(shot), 2) << "an icon, not an empty place";
            EXPECT_EQ(MixedBlocks(shot, scale), 0);
        }
    }), kLeftOpen);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--set=", 6) == 0) {
            const std::string setting = argv[i] + 6;
            const size_t eq = setting.find('=');
            if (eq != std::string::npos)
                qputenv(setting.substr(0, eq).c_str(), QByteArray(setting.c_str() + eq + 1));
        } else if (std::strncmp(argv[i], "--expect-scale=", 15) == 0) {
            g_expectedScale = std::atoi(argv[i] + 15);
        }
    }
    // As the program itself starts the toolkit, so a 150 % screen is rounded as in the game.
    AfxPrepareToolkit();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    AfxInitFramework();
    return RUN_ALL_TESTS();
}
