// The help viewer's window: the help text with Contents and Back buttons.
#include "helpviewer/help_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

#include "helpviewer/help_browser.h"
#include "helpviewer/help_file.h"

namespace {
constexpr int kWidth = 680;
constexpr int kHeight = 600;
} // namespace

HelpWindow::HelpWindow()
    : m_browser(new HelpBrowser(this)),
      m_contents(new QPushButton(QStringLiteral("&Contents"), this)),
      m_back(new QPushButton(QStringLiteral("&Back"), this)), m_notice(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Zintok Help"));
    resize(kWidth, kHeight);

    // Links are followed here, never handed to the desktop.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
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
    layout->addWidget(m_notice);

    QObject::connect(m_contents, &QPushButton::clicked, this, [this] { GoToContents(); });
    QObject::connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    QObject::connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    QObject::connect(m_browser, &QTextBrowser::anchorClicked, this,
                     [this](const QUrl& link) { FollowLink(link); });
    auto* back = new QShortcut(QKeySequence::Back, this);
    QObject::connect(back, &QShortcut::activated, m_browser, &QTextBrowser::backward);
    auto* close = new QShortcut(QKeySequence::Close, this);
    QObject::connect(close, &QShortcut::activated, this, &QWidget::close);
}

bool HelpWindow::ShowContents(const QString& path, QString& error) {
    if (!LoadHelpFile(path, nullptr, error)) {
        return false;
    }
    const bool sameFile = path == m_file;
    m_file = path;
    GoToContents();
    if (!sameFile) {
        m_browser->clearHistory(); // Back never leads into an earlier file
    }
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
    return true;
}

void HelpWindow::GoToContents() {
    if (m_file.isEmpty()) {
        return;
    }
    m_browser->setSource(QUrl::fromLocalFile(m_file), QTextDocument::HtmlResource);
    m_browser->horizontalScrollBar()->setValue(0);
    m_browser->verticalScrollBar()->setValue(0);
    m_notice->hide();
}

void HelpWindow::FollowLink(const QUrl& link) {
    const QUrl target = m_browser->source().resolved(link);
    QString error;
    if (target.isLocalFile() && LoadHelpFile(target.toLocalFile(), nullptr, error)) {
        m_browser->setSource(target, QTextDocument::HtmlResource);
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
