// The help text as screen readers see it: a document, its text, and its links to follow.
#include "helpviewer/help_accessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

#include <vector>

#include "helpviewer/help_browser.h"
#include "desktop/accessible_events.h"

namespace {

// Maps a rectangle from viewport coordinates to screen coordinates and keeps its size, since
// screen readers ask for places on the screen; for example, (10,20) in a viewport whose corner is
// at (100,200) on screen becomes (110,220).
QRect OnScreen(const HelpBrowser& browser, const QRect& inViewport) {
    return QRect(browser.viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

// One link of the page: its words, where it leads, and the press that follows it.
class LinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // start and end are document positions of the link's text, with end one past its last
    // character; the browser is held through a QPointer, so it reads as null once the browser is
    // destroyed.
    LinkAccessible(HelpBrowser* browser, int start, int end, QString words, QString target)
        : m_browser(browser), m_start(start), m_end(end), m_words(std::move(words)),
          m_target(std::move(target)) {}

    // Goes false when the browser is gone; every other member checks the same pointer before using
    // it.
    bool isValid() const override { return !m_browser.isNull(); }
    // No QObject of its own: the interface is registered by hand in DocumentAccessible::Links and
    // deleted by DropLinks.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_browser ? m_browser->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return m_browser ? QAccessible::queryAccessibleInterface(m_browser.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        // Its words only: where it leads ("#keys") means nothing read aloud.
        return t == QAccessible::Name ? m_words : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::Link; }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.linked = true;
        s.focusable = true;
        s.focused = HasKeyboard();
        // The order matters: ViewportRect uses the browser without checking it, so it is reached
        // only after the browser is known to exist and be visible.
        if (!m_browser || !m_browser->isVisible()) {
            s.invisible = true;
        } else if (!m_browser->viewport()->rect().intersects(ViewportRect())) {
            s.offscreen = true;
        }
        return s;
    }

    // An empty rectangle once the browser is gone.
    QRect rect() const override {
        return m_browser ? OnScreen(*m_browser, ViewportRect()) : QRect();
    }

    // Only the action interface: the link has no text interface, so its words reach screen readers
    // through its Name alone.
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // Any action other than the one press is ignored, as is a press after the browser is gone.
    void doAction(const QString& action) override {
        if (action == pressAction() && m_browser) {
            // As a click on it: the window follows it, or says why not.
            emit m_browser->anchorClicked(QUrl(m_target));
        }
    }

    // Tab and Shift+Tab move the keyboard from link to link by selecting the link's text.
    bool HasKeyboard() const {
        // A selection in a text without the keyboard does not make its link focused.
        if (!m_browser || !m_browser->hasFocus()) {
            return false;
        }
        // The link has the keyboard only when the selection covers exactly its span; a selection
        // that merely overlaps it does not count.
        const QTextCursor cursor = m_browser->textCursor();
        return cursor.selectionStart() == m_start && cursor.selectionEnd() == m_end;
    }

private:
    // Built from the caret rectangles at both ends, which are in viewport coordinates; for
    // example, carets at (40,100) and (90,100) on one line give the rectangle from (40,100) to
    // (90, the caret's bottom).
    QRect ViewportRect() const {
        QTextCursor cursor(m_browser->document());
        cursor.setPosition(m_start);
        const QRect first = m_browser->cursorRect(cursor);
        cursor.setPosition(m_end);
        const QRect last = m_browser->cursorRect(cursor);
        // A link broken over two lines is described by its first line.
        if (last.top() != first.top()) {
            // From the link's start to the right edge of the viewport, on the first line only.
            return QRect(first.topLeft(),
                         QPoint(m_browser->viewport()->width() - 1, first.bottom()));
        }
        return QRect(first.topLeft(), QPoint(last.left(), last.bottom()));
    }

    QPointer<HelpBrowser> m_browser;
    int m_start;
    int m_end;
    QString m_words;
    QString m_target;
};

// The help text: a document that reads as text and lists its links as children.
class DocumentAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The browser's accessible object, with the Document role instead of a plain widget's.
    explicit DocumentAccessible(HelpBrowser* browser)
        : QAccessibleWidget(browser, QAccessible::Document) {}
    // The link interfaces were registered by this object, so they are deleted with it.
    ~DocumentAccessible() override { DropLinks(); }

    // The widget's accessible name when one is set, else the page's title.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = browser()->accessibleName();
            return name.isEmpty() ? browser()->documentTitle() : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // Asking for the count builds the link children if they are not made yet.
    int childCount() const override { return static_cast<int>(Links().size()); }
    // Out-of-range indexes give nullptr instead of touching the vector.
    QAccessibleInterface* child(int index) const override {
        const auto& links = Links();
        return index >= 0 && index < static_cast<int>(links.size())
                   ? QAccessible::accessibleInterface(links[static_cast<size_t>(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto& links = Links();
        for (size_t i = 0; i < links.size(); ++i) {
            if (QAccessible::accessibleInterface(links[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // x and y are screen coordinates, matched against each link's screen rectangle; the first hit
    // in reading order wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* link = child(i);
            if (link->rect().contains(x, y)) {
                return link;
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override { return FocusedLink(); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    // Text
    void selection(int index, int* start, int* end) const override {
        // Only selection 0 exists; any other index, or no selection, reports 0 to 0.
        const QTextCursor cursor = browser()->textCursor();
        *start = *end = 0;
        if (index == 0 && cursor.hasSelection()) {
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    // There is only one selection, so adding one replaces it.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) {
            QTextCursor cursor = browser()->textCursor();
            cursor.clearSelection();
            browser()->setTextCursor(cursor);
        }
    }
    void setSelection(int index, int start, int end) override {
        // Only index 0 can be set; other indexes are ignored.
        if (index != 0) {
            return;
        }
        QTextCursor cursor = browser()->textCursor();
        // The anchor goes to start and KeepAnchor stretches to end, so an end before start selects
        // backwards; both are clamped to the text first.
        cursor.setPosition(Bound(start));
        cursor.setPosition(Bound(end), QTextCursor::KeepAnchor);
        browser()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    // setPosition without KeepAnchor moves the anchor too, so this also clears any selection.
    void setCursorPosition(int position) override {
        QTextCursor cursor = browser()->textCursor();
        cursor.setPosition(Bound(position));
        browser()->setTextCursor(cursor);
    }
    // Offsets outside the text are clamped rather than refused.
    QString text(int start, int end) const override {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(Bound(start));
        cursor.setPosition(Bound(end), QTextCursor::KeepAnchor);
        QString text = cursor.selectedText();
        // One character for one: paragraph and line ends as line breaks, so offsets still match.
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        // The edges of a table and its cells, which the document marks with characters of its
        // own that a screen reader would try to pronounce.
        text.replace(QChar(0xfdd0), QLatin1Char('\n'));
        text.replace(QChar(0xfdd1), QLatin1Char('\n'));
        return text;
    }
    // The document counts one more character than the caret can reach, the end of its last
    // paragraph; for "Hi" characterCount is 3, and positions run 0 to 2.
    int characterCount() const override { return browser()->document()->characterCount() - 1; }
    // The caret rectangle at an offset is a thin line; when the next caret is on the same line and
    // further right, the rectangle is widened to just before it, e.g. carets at x=40 and x=48 give
    // 40 to 47.
    QRect characterRect(int offset) const override {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(Bound(offset));
        QRect r = browser()->cursorRect(cursor);
        cursor.setPosition(Bound(offset + 1));
        const QRect next = browser()->cursorRect(cursor);
        if (next.top() == r.top() && next.left() > r.left()) {
            r.setRight(next.left() - 1);
        }
        return OnScreen(*browser(), r);
    }
    // -1 for points outside the visible part of the text.
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = browser()->viewport()->mapFromGlobal(point);
        if (!browser()->viewport()->rect().contains(local)) {
            return -1;
        }
        return browser()->cursorForPosition(local).position();
    }
    // The end is shown first and the start last, so the start is in view even when the whole span
    // does not fit; the caret is left at start, without a selection.
    void scrollToSubstring(int start, int end) override {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(Bound(end));
        browser()->setTextCursor(cursor);
        browser()->ensureCursorVisible();
        cursor.setPosition(Bound(start));
        browser()->setTextCursor(cursor);
        browser()->ensureCursorVisible();
    }
    // No formatting is reported: one run with no attributes covers the whole text.
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        (void)offset;
        return {};
    }

    // The link that has the keyboard, if any.
    QAccessibleInterface* FocusedLink() const {
        // Builds the links if needed; the cast holds because every id in m_links was registered
        // from a LinkAccessible.
        for (const QAccessible::Id id : Links()) {
            auto* link = static_cast<LinkAccessible*>(QAccessible::accessibleInterface(id));
            if (link != nullptr && link->HasKeyboard()) {
                return link;
            }
        }
        return nullptr;
    }

    // Must run when the page changes, since the links hold positions in the old document; the flag
    // makes the next Links call rebuild them.
    void DropLinks() {
        for (const QAccessible::Id id : m_links) {
            QAccessible::deleteAccessibleInterface(id);
        }
        m_links.clear();
        m_linksMade = false;
    }

private:
    // The widget is always the HelpBrowser given to the constructor.
    HelpBrowser* browser() const { return static_cast<HelpBrowser*>(widget()); }
    // Clamps to 0 through characterCount; for example, -5 becomes 0 and 100 in a 40-character text
    // becomes 40.
    int Bound(int offset) const { return qBound(0, offset, characterCount()); }

    // Every run of text that is a link, in reading order; made when first asked for.
    const std::vector<QAccessible::Id>& Links() const {
        // Built once and kept until DropLinks; the members are mutable because this runs from
        // const methods.
        if (!m_linksMade) {
            m_linksMade = true;
            std::vector<Span> spans;
            for (QTextBlock block = browser()->document()->begin(); block.isValid();
                 block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    const QTextCharFormat format = fragment.charFormat();
                    // Fragments that are anchors with no href, such as named places a link leads
                    // to, are not links.
                    if (!format.isAnchor() || format.anchorHref().isEmpty()) {
                        continue;
                    }
                    const int start = fragment.position();
                    const int end = start + fragment.length();
                    // A link in several formats (a bold word in it) is one link.
                    if (!spans.empty() && spans.back().end == start &&
                        spans.back().href == format.anchorHref()) {
                        // Adjacent fragments with one href are joined: "see " and a bold "keys"
                        // become one link "see keys".
                        spans.back().end = end;
                        spans.back().words += fragment.text();
                        continue;
                    }
                    spans.push_back({start, end, fragment.text(), format.anchorHref()});
                }
            }
            // Runs of white space in the words are collapsed, so a link over a line break reads as
            // plain words.
            for (const Span& span : spans) {
                auto* link = new LinkAccessible(browser(), span.start, span.end,
                                                span.words.simplified(), span.href);
                // Registered so the accessibility layer can hand the link out by id; it stays
                // alive until DropLinks deletes it.
                m_links.push_back(QAccessible::registerAccessibleInterface(link));
            }
        }
        return m_links;
    }

    struct Span {
        int start;
        int end;
        QString words;
        QString href;
    };
    mutable bool m_linksMade = false;
    mutable std::vector<QAccessible::Id> m_links;
};

// Only HelpBrowser widgets get this interface; nullptr for anything else lets the toolkit use its
// own.
QAccessibleInterface* HelpFactory(const QString&, QObject* object) {
    if (auto* browser = dynamic_cast<HelpBrowser*>(object)) {
        return new DocumentAccessible(browser);
    }
    return nullptr;
}

} // namespace

void InstallHelpAccessibility() {
    // The factory is installed once however often this is called, since a function's static is
    // initialised only on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(&HelpFactory);
        desktop::InstallAccessibleTextEvents();
        return true;
    }();
    (void)installed;
}

// Nothing is said unless the browser has the keyboard and its accessible object is the document
// made here.
void HelpLinkReached(HelpBrowser& browser) {
    auto* document =
        dynamic_cast<DocumentAccessible*>(QAccessible::queryAccessibleInterface(&browser));
    if (document == nullptr || !browser.hasFocus()) {
        return;
    }
    // Only a link whose exact span is selected is announced.
    if (QAccessibleInterface* link = document->FocusedLink()) {
        QAccessibleEvent focus(link, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// The Focus event names the whole text, not a link.
void HelpTextFocused(HelpBrowser& browser) {
    if (!browser.hasFocus()) {
        return;
    }
    QAccessibleEvent focus(&browser, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void HelpLinksChanged(HelpBrowser& browser) {
    auto* document =
        dynamic_cast<DocumentAccessible*>(QAccessible::queryAccessibleInterface(&browser));
    if (document == nullptr) {
        return;
    }
    // The links are dropped before the events go out, so a screen reader that asks again gets the
    // new page's links.
    document->DropLinks();
    QAccessibleEvent reorder(&browser, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    // The name can change with the page, as it falls back to the page's title.
    QAccessibleEvent name(&browser, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}
