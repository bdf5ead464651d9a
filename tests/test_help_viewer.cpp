// The help viewer in process: which files it shows, its window, links, find bar, place and
// accessibility, its holders, and the game's manual.
#include <cstdlib>
#include <set>
#include <sys/stat.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>
#include <gtest/gtest.h>

#include "help_test_support.h"
#include "helpviewer/find_bar.h"
#include "helpviewer/help_browser.h"
#include "helpviewer/help_file.h"
#include "helpviewer/help_server.h"
#include "helpviewer/help_window.h"
#include "helpviewer/placement.h"
#include "resources/program_icon.h"

namespace {

// Reads the manual at ZINTOK_MANUAL. If the file cannot be opened it returns an empty array, so
// tests built on it fail on their checks rather than on a missing file.
QByteArray Manual() {
    QFile file(QStringLiteral(ZINTOK_MANUAL));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// LoadHelpFile shows only an absolute path to a readable regular file, or a link to one, whose
// name ends in .hlp in either case and whose size is at most kMaxHelpFileBytes. A relative name,
// another extension, a file one byte too large, a folder, a named pipe, a missing file and an
// empty path are all refused.
TEST(HelpFile, OnlyReadableRegularHelpFilesAreShown) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = WriteTextFile(dir.filePath(QStringLiteral("game.hlp")), "<p>hi</p>");
    WriteTextFile(dir.filePath(QStringLiteral("GAME.HLP")), "<p>HI</p>");
    WriteTextFile(dir.filePath(QStringLiteral("notes.txt")), "text");
    WriteTextFile(dir.filePath(QStringLiteral("huge.hlp")), QByteArray(kMaxHelpFileBytes + 1, 'x'));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.hlp")));
    // A named pipe has the .hlp name but is not a regular file, so it must be refused like the
    // folder.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.hlp"))).constData(), 0600), 0);
    // A symbolic link to the good file, which is expected to be followed and shown.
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
        // The error text is set exactly when the file is refused.
        EXPECT_EQ(error.isEmpty(), c.shown);
    }
    QByteArray content;
    QString error;
    // Beyond being accepted, the good file's bytes must come back unchanged.
    ASSERT_TRUE(LoadHelpFile(good, &content, error));
    EXPECT_EQ(content, "<p>hi</p>");
}

// Each test gets a 640 x 480 window already showing the manual. SetUp stops the test if
// ShowContents refuses the file and prints the window's error.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.resize(640, 480);
        ASSERT_TRUE(m_window.ShowContents(QStringLiteral(ZINTOK_MANUAL), m_error))
            << m_error.toStdString();
    }
    // Reads the text's vertical scroll position. It is 0 at the top of the manual, so it tells
    // whether a link moved the view.
    int Scroll() { return m_window.Browser().verticalScrollBar()->value(); }
    // Looks up a push button by its exact text, '&' mnemonic marker included, and returns nullptr
    // when none matches.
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

// Back stays disabled until a link inside the manual has been followed. An anchor link scrolls
// down and leaves no notice, and Back returns to the top. Contents, or asking again for the file
// already shown, also returns to the top.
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

// Web, mail and file links to anything but a help file are refused, whether the target is absolute
// or relative. Each leaves the page where it was and puts a "not opened" notice in its place.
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

// A link to a local .hlp file loads that file in the same window with no notice.
TEST_F(HelpWindowTest, LinksToAnotherHelpFileAreFollowed) {
    QTemporaryDir dir;
    const QString other = WriteTextFile(dir.filePath(QStringLiteral("other.hlp")),
                                        "<p>Another help file, <a href=\"#x\">elsewhere</a></p>");
    m_window.FollowLink(QUrl::fromLocalFile(other));
    EXPECT_TRUE(m_window.Notice().isEmpty());
    EXPECT_EQ(m_window.Browser().toPlainText(), QStringLiteral("Another help file, elsewhere"));
    // A screen reader is given the new page's links.
    QAccessibleInterface* document = QAccessible::queryAccessibleInterface(&m_window.Browser());
    // The accessible child list is polled with qWaitFor, which runs the event loop until the
    // condition holds or its timeout passes.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return document->childCount() == 1 &&
               document->child(0)->text(QAccessible::Name) == QLatin1String("elsewhere");
    }));
}

// loadResource hands out only HTML pages from local help files. An image, whether a .png or a
// .hlp, a style sheet, and a remote .hlp URL all come back as an invalid QVariant, so the page can
// pull in nothing else.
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

// Closing calls the closed handler exactly once and leaves IsShown false.
TEST_F(HelpWindowTest, ClosingHidesTheWindowAndTellsTheViewer) {
    int closed = 0;
    m_window.SetClosedHandler([&] { ++closed; });
    m_window.close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(m_window.IsShown());
}

// Escape is taken in two steps. From the find field it hides the bar and gives the focus back to
// the text, and the window stays. A second Escape, from the text, closes the window. The window
// must first be active for the focus checks to mean anything.
TEST_F(HelpWindowTest, EscapeClosesTheFindBarFirstThenTheWindow) {
    int closed = 0;
    m_window.SetClosedHandler([&] { ++closed; });
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    QTest::keyClick(&m_window.Browser(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(m_window.Finder().isVisible());
    QWidget* field = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(field) != nullptr) << "Ctrl+F puts the keys in the field";

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(m_window.Finder().isVisible());
    EXPECT_TRUE(m_window.IsShown());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(QApplication::focusWidget(), &m_window.Browser());

    QTest::keyClick(&m_window.Browser(), Qt::Key_Escape);
    EXPECT_FALSE(m_window.IsShown());
    EXPECT_EQ(closed, 1);
}

// Walks the matches of "dictionary" in order, wrapping round both ends, and checks the find bar's
// "n of all" status at each step. It also checks "Not found" for a word the manual lacks.
TEST_F(HelpWindowTest, FindsWordsForwardsBackAndRoundTheEnds) {
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    HelpBrowser& text = m_window.Browser();
    // Counts the hits with QTextDocument::find, whose default flags ignore case, just as the find
    // bar does. At least three are needed so that going on twice and back once land on distinct
    // counts.
    const int hits = [&] {
        int n = 0;
        for (QTextCursor c = text.document()->find(QStringLiteral("dictionary"), 0); !c.isNull();
             c = text.document()->find(QStringLiteral("dictionary"), c)) {
            ++n;
        }
        return n;
    }();
    ASSERT_GE(hits, 3);
    const QString all = QString::number(hits);
    const auto selected = [&] { return text.textCursor().selectedText().toLower(); };

    QTest::keyClick(&text, Qt::Key_F, Qt::ControlModifier);
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Dictionary"));
    EXPECT_EQ(selected(), QStringLiteral("dictionary")) << "found while typed, in any case";
    EXPECT_EQ(m_window.Finder().Status(), QStringLiteral("1 of ") + all);
    // Where the first hit starts, to check later that going back returns to the same place.
    const int first = text.textCursor().selectionStart();

    // F3 and Return go on, Shift+F3 and Shift+Return go back, from the field or from the text.
    QTest::keyClick(field, Qt::Key_F3);
    EXPECT_EQ(m_window.Finder().Status(), QStringLiteral("2 of ") + all);
    EXPECT_GT(text.textCursor().selectionStart(), first);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(m_window.Finder().Status(), QStringLiteral("3 of ") + all);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(m_window.Finder().Status(), QStringLiteral("2 of ") + all);
    // The bar is closed here, yet F3 and Shift+F3 in the text still search for the last word
    // typed.
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::keyClick(&text, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(m_window.Finder().Status(), QStringLiteral("1 of ") + all);
    EXPECT_EQ(text.textCursor().selectionStart(), first);
    // Going back from the first hit wraps to the last one. The status says so, for example "5 of
    // 5, from the end", and F3 then wraps to "1 of 5, from the top".
    QTest::keyClick(&text, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(m_window.Finder().Status(),
              all + QStringLiteral(" of ") + all + QStringLiteral(", from the end"));
    QTest::keyClick(&text, Qt::Key_F3);
    EXPECT_EQ(m_window.Finder().Status(),
              QStringLiteral("1 of ") + all + QStringLiteral(", from the top"));
    EXPECT_EQ(selected(), QStringLiteral("dictionary"));

    QTest::keyClick(&text, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xylophone"));
    EXPECT_EQ(m_window.Finder().Status(), QStringLiteral("Not found"));
}

// The window icon, drawn at the program icon's own size and at scale 1.0, must match its "ICON"
// resource pixel for pixel. The image is converted to ARGB32 so that pixel() can be compared with
// icon.At.
TEST_F(HelpWindowTest, WearsTheProgramsTelephone) {
    CPixelImage icon;
    ASSERT_TRUE(FindProgramIcon("ICON", icon));
    const QImage shown = m_window.windowIcon()
                             .pixmap(QSize(icon.width, icon.height), 1.0)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(icon.width, icon.height));
    int wrong = 0;
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            wrong += shown.pixel(x, y) != icon.At(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// What a screen reader is given: a document named after the manual, its text, and its links as
// children that can be followed.
TEST_F(HelpWindowTest, TheManualIsADocumentWhoseLinksCanBeListedAndFollowed) {
    QAccessibleInterface* document = QAccessible::queryAccessibleInterface(&m_window.Browser());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->role(), QAccessible::Document);
    EXPECT_EQ(document->text(QAccessible::Name), QStringLiteral("Zintok Help"));
    QAccessibleTextInterface* text = document->textInterface();
    ASSERT_NE(text, nullptr);
    // The document's text begins with the manual's title, and its length matches the browser's
    // plain text.
    EXPECT_EQ(text->text(0, 11), QStringLiteral("Zintok Help"));
    EXPECT_EQ(text->characterCount(), m_window.Browser().toPlainText().size());

    QStringList names;
    QAccessibleInterface* dictionary = nullptr;
    // Each child must be a link whose parent is the document and whose index comes back the same
    // through indexOfChild.
    for (int i = 0; i < document->childCount(); ++i) {
        QAccessibleInterface* link = document->child(i);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->role(), QAccessible::Link);
        EXPECT_EQ(link->parent(), document);
        EXPECT_EQ(document->indexOfChild(link), i);
        names << link->text(QAccessible::Name);
        if (link->text(QAccessible::Name) == QLatin1String("The dictionary file")) {
            dictionary = link;
        }
    }
    // One accessible link for each "href=" in the manual's source, in document order, so the first
    // is the contents' first entry.
    EXPECT_EQ(names.size(), QString::fromUtf8(Manual()).count(QStringLiteral("href=")));
    EXPECT_EQ(names.first(), QStringLiteral("The game in short"));
    ASSERT_NE(dictionary, nullptr);
    ASSERT_NE(dictionary->actionInterface(), nullptr);
    EXPECT_TRUE(dictionary->rect().isValid());

    // Pressing the link's action acts like following it: the view scrolls, Back becomes enabled,
    // and the caret moves to the section heading, so a reader goes on from there.
    dictionary->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_GT(Scroll(), 0);
    EXPECT_TRUE(Button(QStringLiteral("&Back"))->isEnabled());
    const int caret = text->cursorPosition();
    EXPECT_EQ(text->text(caret, caret + 19), QStringLiteral("The dictionary file"))
        << "reading goes on where the link led";
}

// What a screen reader learns of the keyboard in the manual: Tab lands on a link, which is the
// document's focused child, named by its words alone; following it gives the text the focus
// back, at the section's heading; the count of hits is the description of the find field and of
// the text while the find bar is open; and a table reads without the marks the text keeps for
// its cells.
TEST_F(HelpWindowTest, ScreenReadersLearnOfLinksReachedByTabTheTextAfterALinkAndTheCountOfHits) {
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    HelpBrowser& browser = m_window.Browser();
    browser.setFocus();
    QAccessibleInterface* document = QAccessible::queryAccessibleInterface(&browser);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->focusChild(), nullptr);

    // (The focus events themselves reach a screen reader only with the bridge on: the Orca test.)
    QTest::keyClick(&browser, Qt::Key_Tab);
    // After one Tab the first link is the focused child, named by its words alone with no
    // description. A second Tab moves the focus to the next child and clears the first link's
    // focused state.
    QAccessibleInterface* link = document->focusChild();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(QAccessible::Name), QStringLiteral("The game in short"));
    EXPECT_EQ(link->text(QAccessible::Description), QString()) << "not where it leads";
    EXPECT_TRUE(link->state().focused);
    EXPECT_FALSE(document->child(1)->state().focused);
    QTest::keyClick(&browser, Qt::Key_Tab);
    EXPECT_EQ(document->focusChild(), document->child(1));
    EXPECT_FALSE(link->state().focused);

    // Return follows the focused link, gives the focus back to the text itself, and puts the caret
    // at the start of the section's heading.
    QTest::keyClick(&browser, Qt::Key_Return);
    EXPECT_EQ(document->focusChild(), nullptr);
    const int caret = document->textInterface()->cursorPosition();
    EXPECT_EQ(document->textInterface()->text(caret, caret + 26),
              QStringLiteral("The keys and their letters"));

    QTest::keyClick(&browser, Qt::Key_F, Qt::ControlModifier);
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("dictionary"));
    const QString count = m_window.Finder().Status();
    EXPECT_TRUE(count.contains(QStringLiteral(" of "))) << count.toStdString();
    // While the bar is open, the hit count is the description of both the find field and the
    // document. After Escape, the document's description is empty again.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), count);
    EXPECT_EQ(document->text(QAccessible::Description), count);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(document->text(QAccessible::Description), QString()) << "the count left with the bar";

    const QString all =
        document->textInterface()->text(0, document->textInterface()->characterCount());
    // The full accessible text must not hold the two marks the text keeps around table cells, and
    // the table of keys must read one cell per line.
    EXPECT_FALSE(all.contains(QChar(0xfdd0)) || all.contains(QChar(0xfdd1)));
    EXPECT_TRUE(all.contains(QStringLiteral("\nABC\nDEF\n"))) << "the table of keys, cell by cell";
}

// Rectangles in logical pixels: a 1280 x 1024 screen, the game's window with its Word box, and a
// help window wanting 696 x 648 with its frame, at least 336 x 248 beside the game and 256 x 148
// over it.
TEST(HelpPlacement, BesideTheGameWhereThereIsRoomElseClearOfItsKeys) {
    // wanted, smallest and smallestOver are the window's preferred size, its least size beside the
    // game, and its least size over the game.
    const QSize wanted(696, 648);
    const QSize smallest(336, 248);
    const QSize smallestOver(256, 148);
    // The game's Word box: offset 11 x 155 inside the game window, 540 x 156 in size.
    const auto word = [](const QRect& game) {
        return QRect(game.left() + 11, game.top() + 155, 540, 156);
    };
    // Worked through: with room on the right, the window starts at x = 564, just past the game's
    // right edge. With room on the left only, it starts at x = 716 - 696 = 20. With 358 free on
    // both sides, it takes the right with width 358. When the game is low, the top moves up to
    // 1024 - 648 = 376. On the 800 x 600 screen, the Word box ends at y = 118 + 155 + 156 = 429,
    // so the window fills the 171 rows below it.
    const struct {
        const char* what;
        QRect screen;
        QRect game;
        QRect expected; // empty: only "clear of the Word box" is asked
    } cases[] = {
        {"room on the right", {0, 0, 1280, 1024}, {0, 0, 564, 363}, {564, 0, 696, 648}},
        {"room on the left only", {0, 0, 1280, 1024}, {716, 100, 564, 363}, {20, 100, 696, 648}},
        {"in the middle: the side where most fits",
         {0, 0, 1280, 1024},
         {358, 330, 564, 363},
         {922, 330, 358, 648}},
        {"low on the screen: lined up within it",
         {0, 0, 1280, 1024},
         {0, 600, 564, 363},
         {564, 376, 696, 648}},
        {"room below only", {0, 0, 800, 1024}, {100, 0, 564, 363}, {100, 363, 696, 648}},
        {"a panel: the available area", {0, 30, 1280, 994}, {0, 30, 564, 363}, {564, 30, 696, 648}},
        {"too small beside: over the game but not its Word box, covering least of it",
         {0, 0, 800, 600},
         {118, 118, 564, 363},
         {0, 429, 696, 171}},
        {"tiny screen: under the Word box", {0, 0, 640, 480}, {0, 0, 564, 363}, {}},
        {"game half off the screen", {0, 0, 1280, 1024}, {-300, 0, 564, 363}, {264, 0, 696, 648}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed =
            PlaceBeside(c.screen, c.game, word(c.game), wanted, smallest, smallestOver);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(placed, c.expected);
        }
        // These hold in every case: the window lies within the screen, misses the Word box, and is
        // at least the smallest size allowed over the game.
        EXPECT_TRUE(c.screen.contains(placed));
        EXPECT_FALSE(placed.intersects(word(c.game)));
        EXPECT_GE(placed.width(), smallestOver.width());
        EXPECT_GE(placed.height(), smallestOver.height());
    }
}

// The window beside the game as the request tells where it is, in device pixels; once the player
// has moved it, it stays where they put it, also when closed and asked for again.
TEST(HelpWindowPlace, BesideTheAskingWindowUntilThePlayerPlacesIt) {
    // The request gives the game's place in device pixels, so device() scales the logical
    // rectangles by the screen's ratio.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    ASSERT_GE(area.width(), 700);
    const qreal ratio = screen->devicePixelRatio();
    const auto device = [&](const QRect& r) {
        return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
                     qRound(r.height() * ratio));
    };
    // Tall, so that the only room is on its right.
    const QRect game(area.topLeft(), QSize(300, area.height() - 100));
    HelpWindow window;
    QString error;
    ASSERT_TRUE(window.ShowContents(QStringLiteral(ZINTOK_MANUAL),
                                    OwnerPlace{device(game), QRect()}, error));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto placed = [&] { return window.frameGeometry(); };
    EXPECT_FALSE(placed().intersects(game));
    EXPECT_EQ(placed().left(), game.right() + 1) << "right beside it";
    EXPECT_TRUE(area.contains(placed()));

    // The game moved: the window follows it while the player has not placed it.
    const QRect moved = game.translated(0, 50);
    ASSERT_TRUE(window.ShowContents(QStringLiteral(ZINTOK_MANUAL),
                                    OwnerPlace{device(moved), QRect()}, error));
    EXPECT_FALSE(window.PlacedByPlayer());
    EXPECT_EQ(placed().top(), moved.top());

    // Out of reach or nonsense: the window stays where it is.
    const QRect before = placed();
    ASSERT_TRUE(window.ShowContents(QStringLiteral(ZINTOK_MANUAL),
                                    OwnerPlace{QRect(900000, 900000, 10, 10), QRect()}, error));
    EXPECT_EQ(placed(), before);

    // The move is polled for, since the new position is seen only after events are handled. From
    // then on, PlacedByPlayer holds and the player's place survives closing and a later request.
    window.move(placed().topLeft() + QPoint(-40, 30));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.pos() == before.topLeft() + QPoint(-40, 30); }));
    const QRect chosen = placed();
    window.close();
    ASSERT_TRUE(window.ShowContents(QStringLiteral(ZINTOK_MANUAL),
                                    OwnerPlace{device(game), QRect()}, error));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.PlacedByPlayer());
    EXPECT_EQ(placed(), chosen);
}

// However the asking window fills the screen, the window is a readable page (some 40 characters
// by 9 lines: 320 x 200 inside its frame) and lies whole within the screen's available area.
TEST(HelpWindowPlace, NeverSmallerThanAReadablePageAndAlwaysOnTheScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    const auto device = [&](const QRect& r) {
        return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
                     qRound(r.height() * ratio));
    };
    // The keep rectangle in the first case is the middle third of the screen's height. The other
    // cases send no keep at all.
    const struct {
        const char* what;
        QRect game;
        QRect keep;
    } cases[] = {
        {"the game fills the screen", area, area.adjusted(10, area.height() / 3, -10, -area.height() / 3)},
        {"the game larger than the screen", area.adjusted(-50, -50, 50, 50), QRect()},
        {"the game in a corner, off the screen", area.translated(area.width() - 20, area.height() - 20), QRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HelpWindow window;
        QString error;
        ASSERT_TRUE(window.ShowContents(QStringLiteral(ZINTOK_MANUAL),
                                        OwnerPlace{device(c.game), device(c.keep)}, error));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Whatever the place, the window is at least 320 x 200 inside its frame, and its frame
        // lies wholly within the available area.
        EXPECT_GE(window.width(), 320);
        EXPECT_GE(window.height(), 200);
        EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().x() << ","
                                                           << window.frameGeometry().y();
    }
}

// HoldForWindow counts one holder, and ReleaseWindow drops the count back to 0, calling the unheld
// handler once when it reaches zero.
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

// Every anchor name in the manual is unique, and every href is an in-page "#name" that matches
// exactly one anchor. There must be at least ten links.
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

// The build's output folder must hold a byte-for-byte copy of the manual, named zintok.hlp.
TEST(Manual, LiesNextToTheGameUnderItsName) {
    QFile copy(QStringLiteral(ZINTOK_BIN_DIR "/zintok.hlp"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), Manual());
}

} // namespace

// QT_QPA_PLATFORM is set to offscreen only when it is not already set, since the last argument of
// setenv is 0, so the tests run without a display. QApplication is created first, because the
// widgets in the tests need it.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
