// The help viewer's window: the help text with Contents and Back buttons and a find bar.
#include "helpviewer/help_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

#include "helpviewer/find_bar.h"
#include "helpviewer/help_accessible.h"
#include "helpviewer/help_browser.h"
#include "helpviewer/help_file.h"
#include "helpviewer/window_place.h"
#include "resources/program_icon.h"

namespace {
constexpr int kWidth = 680;
constexpr int kHeight = 600;
// A readable page: some 40 characters by 9 lines of the manual, with the buttons above. Smaller
// than this beside the game, the window goes over the game instead, clear of its keys if it can.
const QSize kReadable(320, 200);

// The program's telephone, enlarged by whole pixels for larger icon places.
QIcon ProgramIcon() {
    CPixelImage image;
    QIcon icon;
    if (!FindProgramIcon("ICON", image)) {
        return icon;
    }
    const QImage picture = QImage(reinterpret_cast<const uchar*>(image.argb.data()), image.width,
                                  image.height, QImage::Format_ARGB32)
                               .copy();
    for (int scale = 1; scale <= 4; ++scale) {
        icon.addPixmap(QPixmap::fromImage(
            picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
    return icon;
}
} // namespace

HelpWindow::HelpWindow()
    : m_browser(new HelpBrowser(this)),
      m_contents(new QPushButton(QStringLiteral("&Contents"), this)),
      m_back(new QPushButton(QStringLiteral("&Back"), this)), m_find(new FindBar(*m_browser, this)),
      m_notice(new QLabel(this)), m_place(new WindowPlace(*this, QSize(kWidth, kHeight), kReadable)) {
    InstallHelpAccessibility();
    setWindowTitle(QStringLiteral("Zintok Help"));
    setWindowIcon(ProgramIcon());
    resize(kWidth, kHeight);

    // Links are followed here, never handed to the desktop.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    // A caret that the keys move lets screen readers read line by line.
    m_browser->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    m_back->setEnabled(false);
    m_notice->setWordWrap(true);
    m_notice->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_contents);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);
    layout->addWidget(m_find);
    layout->addWidget(m_notice);

    QObject::connect(m_contents, &QPushButton::clicked, this, [this] { GoToContents(); });
    QObject::connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    QObject::connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    QObject::connect(m_browser, &QTextBrowser::anchorClicked, this,
                     [this](const QUrl& link) { FollowLink(link); });
    // Also sent while the mouse hovers a link; screen readers hear only a link the keys reached.
    // Tab and Shift+Tab move from link to link without a signal: watched here (eventFilter).
    m_browser->installEventFilter(this);
    // Another page has other links. Told after the event at hand: a link followed through a
    // screen reader is still in use while it is followed.
    QObject::connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        const QUrl page = source.adjusted(QUrl::RemoveFragment);
        if (page != m_page) {
            m_page = page;
            QMetaObject::invokeMethod(
                m_browser, [browser = m_browser] { HelpLinksChanged(*browser); },
                Qt::QueuedConnection);
        }
    });

    const struct {
        QKeySequence keys;
        std::function<void()> action;
    } shortcuts[] = {
        {QKeySequence::Back, [this] { m_browser->backward(); }},
        {QKeySequence::Close, [this] { close(); }},
        {QKeySequence(Qt::Key_Escape), [this] { Escape(); }},
        {QKeySequence::Find, [this] { m_find->Open(); }},
        {QKeySequence::FindNext, [this] { m_find->FindNext(); }},
        {QKeySequence::FindPrevious, [this] { m_find->FindPrevious(); }},
    };
    for (const auto& s : shortcuts) {
        auto* shortcut = new QShortcut(s.keys, this);
        QObject::connect(shortcut, &QShortcut::activated, this, s.action);
    }
}

bool HelpWindow::ShowContents(const QString& path, const std::optional<OwnerPlace>& owner,
                              QString& error) {
    if (!LoadHelpFile(path, nullptr, error)) {
        return false;
    }
    const bool sameFile = path == m_file;
    m_file = path;
    GoToContents();
    if (!sameFile) {
        m_browser->clearHistory(); // Back never leads into an earlier file
    }
    if (owner) {
        m_place->Ask(*owner);
    }
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    m_place->Shown();
    raise();
    activateWindow();
    return true;
}

bool HelpWindow::PlacedByPlayer() {
    return m_place->PlacedByPlayer();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // Once the text has handled the key, screen readers hear the link it moved to.
    if (watched == m_browser && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
            QMetaObject::invokeMethod(
                m_browser, [browser = m_browser] { HelpLinkReached(*browser); },
                Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::Escape() {
    if (m_find->isVisible()) {
        m_find->Close();
    } else {
        close();
    }
}

void HelpWindow::GoToContents() {
    if (m_file.isEmpty()) {
        return;
    }
    m_browser->setSource(QUrl::fromLocalFile(m_file), QTextDocument::HtmlResource);
    m_browser->MoveCaretTo(QString());
    m_browser->horizontalScrollBar()->setValue(0);
    m_browser->verticalScrollBar()->setValue(0);
    m_notice->hide();
}

void HelpWindow::FollowLink(const QUrl& link) {
    const QUrl target = m_browser->source().resolved(link);
    QString error;
    if (target.isLocalFile() && LoadHelpFile(target.toLocalFile(), nullptr, error)) {
        HelpTextFocused(*m_browser);
        m_browser->setSource(target, QTextDocument::HtmlResource);
        m_browser->MoveCaretTo(target.fragment());
        m_notice->hide();
        return;
    }
    m_notice->setText(QStringLiteral("This link leads outside the help and was not opened: %1")
                          .arg(link.toDisplayString()));
    m_notice->show();
}

QString HelpWindow::Notice() const {
    return m_notice->isHidden() ? QString() : m_notice->text();
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    event->accept(); // hides the window; the viewer itself ends once nobody holds it
    if (m_closed) {
        m_closed();
    }
}
