// The help viewer in process: which files it shows, its window and links, its holders, and the
// game's manual.
#include <cstdlib>
#include <set>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "help_test_support.h"
#include "helpviewer/help_browser.h"
#include "helpviewer/help_file.h"
#include "helpviewer/help_server.h"
#include "helpviewer/help_window.h"

namespace {

QByteArray Manual() {
    QFile file(QStringLiteral(ZINTOK_MANUAL));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(HelpFile, OnlyReadableRegularHelpFilesAreShown) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = WriteTextFile(dir.filePath(QStringLiteral("game.hlp")), "<p>hi</p>");
    WriteTextFile(dir.filePath(QStringLiteral("GAME.HLP")), "<p>HI</p>");
    WriteTextFile(dir.filePath(QStringLiteral("notes.txt")), "text");
    WriteTextFile(dir.filePath(QStringLiteral("huge.hlp")), QByteArray(kMaxHelpFileBytes + 1, 'x'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.hlp")));
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.hlp"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("game.hlp")),
                            dir.filePath(QStringLiteral("link.hlp"))));

    const struct {
        QString path;
        bool shown;
    } cases[] = {
        {good, true},
        {dir.filePath(QStringLiteral("GAME.HLP")), true},
        {dir.filePath(QStringLiteral("link.hlp")), true},
        {QStringLiteral("game.hlp"), false},
        {dir.filePath(QStringLiteral("notes.txt")), false},
        {dir.filePath(QStringLiteral("huge.hlp")), false},
        {dir.filePath(QStringLiteral("folder.hlp")), false},
        {dir.filePath(QStringLiteral("pipe.hlp")), false},
        {dir.filePath(QStringLiteral("missing.hlp")), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QByteArray content;
        QString error;
        EXPECT_EQ(LoadHelpFile(c.path, &content, error), c.shown);
        EXPECT_EQ(error.isEmpty(), c.shown);
    }
    QByteArray content;
    QString error;
    ASSERT_TRUE(LoadHelpFile(good, &content, error));
    EXPECT_EQ(content, "<p>hi</p>");
}

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.resize(640, 480);
        ASSERT_TRUE(m_window.ShowContents(QStringLiteral(ZINTOK_MANUAL), m_error))
            << m_error.toStdString();
    }
    int Scroll() { return m_window.Browser().verticalScrollBar()->value(); }
    QPushButton* Button(const QString& text) {
        for (QPushButton* button : m_window.findChildren<QPushButton*>()) {
            if (button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }

    HelpWindow m_window;
    QString m_error;
};

TEST_F(HelpWindowTest, ShowsTheManualFromItsTop) {
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Zintok Help"));
    EXPECT_TRUE(m_window.IsShown());
    EXPECT_EQ(m_window.CurrentFile(), QStringLiteral(ZINTOK_MANUAL));
    EXPECT_TRUE(m_window.Browser().isReadOnly());
    EXPECT_TRUE(
        m_window.Browser().toPlainText().contains(QStringLiteral("The keys and their letters")));
    EXPECT_EQ(Scroll(), 0);
}

TEST_F(HelpWindowTest, ContentsLinksLeadIntoTheManualAndBackAndContentsReturn) {
    QPushButton* back = Button(QStringLiteral("&Back"));
    QPushButton* contents = Button(QStringLiteral("&Contents"));
    ASSERT_TRUE(back && contents);
    EXPECT_FALSE(back->isEnabled());

    m_window.FollowLink(QUrl(QStringLiteral("#dictionary")));
    EXPECT_TRUE(m_window.Notice().isEmpty());
    EXPECT_GT(Scroll(), 0);
    EXPECT_TRUE(back->isEnabled());

    back->click();
    EXPECT_EQ(Scroll(), 0);

    m_window.FollowLink(QUrl(QStringLiteral("#exit")));
    ASSERT_GT(Scroll(), 0);
    contents->click();
    EXPECT_EQ(Scroll(), 0);

    // Asked again for the file it shows, the window goes back to the contents.
    m_window.FollowLink(QUrl(QStringLiteral("#exit")));
    ASSERT_GT(Scroll(), 0);
    ASSERT_TRUE(m_window.ShowContents(QStringLiteral(ZINTOK_MANUAL), m_error));
    EXPECT_EQ(Scroll(), 0);
}

TEST_F(HelpWindowTest, LinksLeavingTheHelpAreNotOpened) {
    QTemporaryDir dir;
    const QString notes = WriteTextFile(dir.filePath(QStringLiteral("notes.txt")), "text");
    const QUrl before = m_window.Browser().source();
    for (const QString& link :
         {QStringLiteral("https://example.org/"), QStringLiteral("mailto:someone@example.org"),
          QStringLiteral("file:///etc/passwd"), QUrl::fromLocalFile(notes).toString(),
          QStringLiteral("notes.txt")}) {
        SCOPED_TRACE(link.toStdString());
        m_window.FollowLink(QUrl(link));
        EXPECT_EQ(m_window.Browser().source(), before);
        EXPECT_TRUE(m_window.Notice().contains(QStringLiteral("not opened")));
    }
}

TEST_F(HelpWindowTest, LinksToAnotherHelpFileAreFollowed) {
    QTemporaryDir dir;
    const QString other =
        WriteTextFile(dir.filePath(QStringLiteral("other.hlp")), "<p>Another help file</p>");
    m_window.FollowLink(QUrl::fromLocalFile(other));
    EXPECT_TRUE(m_window.Notice().isEmpty());
    EXPECT_EQ(m_window.Browser().toPlainText(), QStringLiteral("Another help file"));
}

TEST_F(HelpWindowTest, NothingButHelpPagesIsLoaded) {
    QTemporaryDir dir;
    const QString picture = WriteTextFile(dir.filePath(QStringLiteral("picture.png")), "png");
    const QString page = WriteTextFile(dir.filePath(QStringLiteral("page.hlp")), "<p>x</p>");
    HelpBrowser& browser = m_window.Browser();
    EXPECT_FALSE(
        browser.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture)).isValid());
    EXPECT_FALSE(
        browser.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(page)).isValid());
    EXPECT_FALSE(browser.loadResource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(page))
                     .isValid());
    EXPECT_FALSE(browser
                     .loadResource(QTextDocument::HtmlResource,
                                   QUrl(QStringLiteral("https://example.org/x.hlp")))
                     .isValid());
    EXPECT_EQ(
        browser.loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(page)).toByteArray(),
        "<p>x</p>");
}

TEST_F(HelpWindowTest, ClosingHidesTheWindowAndTellsTheViewer) {
    int closed = 0;
    m_window.SetClosedHandler([&] { ++closed; });
    m_window.close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(m_window.IsShown());
}

TEST(HelpServerHolders, WindowHoldsUntilTheUserClosesIt) {
    HelpWindow window;
    HelpServer server(window);
    int unheld = 0;
    server.SetUnheldHandler([&] { ++unheld; });
    EXPECT_EQ(server.Holders(), 0);
    server.HoldForWindow();
    EXPECT_EQ(server.Holders(), 1);
    EXPECT_EQ(unheld, 0);
    server.ReleaseWindow();
    EXPECT_EQ(server.Holders(), 0);
    EXPECT_EQ(unheld, 1);
}

TEST(Manual, EveryLinkHasItsPlace) {
    const QString manual = QString::fromUtf8(Manual());
    ASSERT_FALSE(manual.isEmpty());
    std::set<QString> names;
    for (const auto& m :
         QRegularExpression(QStringLiteral("<a name=\"([^\"]+)\"")).globalMatch(manual)) {
        EXPECT_TRUE(names.insert(m.captured(1)).second) << "twice: " << m.captured(1).toStdString();
    }
    int links = 0;
    for (const auto& m :
         QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).globalMatch(manual)) {
        const QString href = m.captured(1);
        ASSERT_TRUE(href.startsWith(QLatin1Char('#'))) << href.toStdString();
        EXPECT_EQ(names.count(href.mid(1)), 1u) << href.toStdString();
        ++links;
    }
    EXPECT_GE(links, 10);
}

TEST(Manual, LiesNextToTheGameUnderItsName) {
    QFile copy(QStringLiteral(ZINTOK_BIN_DIR "/zintok.hlp"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), Manual());
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
