// The find bar under the help text: finds words in the page, forwards and back, round the end.
#include "helpviewer/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>

FindBar::FindBar(QTextBrowser& browser, QWidget* parent) : QWidget(parent), m_browser(browser) {
    // Made in reading order, which is the order screen readers list them in.
    auto* label = new QLabel(QStringLiteral("&Find:"), this);
    m_text = new QLineEdit(this);
    label->setBuddy(m_text);
    m_text->setAccessibleName(QStringLiteral("Find"));
    m_text->installEventFilter(this);
    auto* next = new QPushButton(QStringLiteral("&Next"), this);
    auto* previous = new QPushButton(QStringLiteral("&Previous"), this);
    m_status = new QLabel(this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* button : {next, previous, close}) {
        button->setAutoDefault(false);
    }
    close->setToolTip(QStringLiteral("Close the find bar (Escape)"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(m_status);
    layout->addWidget(close);

    QObject::connect(m_text, &QLineEdit::textEdited, this, [this] { Find({}, true); });
    QObject::connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
    QObject::connect(previous, &QPushButton::clicked, this, [this] { FindPrevious(); });
    QObject::connect(close, &QPushButton::clicked, this, [this] { Close(); });
    hide();
}

void FindBar::Open() {
    show();
    // The focus first, then the selection: a screen reader that hears of the selection first
    // takes the field for focused already and never says that the keyboard is in it.
    m_text->setFocus(Qt::OtherFocusReason);
    m_text->selectAll();
}

void FindBar::Close() {
    hide();
    m_browser.setAccessibleDescription(QString()); // the count belonged to the bar
    m_browser.setFocus(Qt::OtherFocusReason);
}

void FindBar::FindNext() {
    if (m_text->text().isEmpty()) {
        Open();
        return;
    }
    Find({}, false);
}

void FindBar::FindPrevious() {
    if (m_text->text().isEmpty()) {
        Open();
        return;
    }
    Find(QTextDocument::FindBackward, false);
}

QString FindBar::Text() const {
    return m_text->text();
}

QString FindBar::Status() const {
    return m_status->text();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    // Return finds the next hit, Shift+Return the previous one, as in other programs' find bars.
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier) {
                FindPrevious();
            } else {
                FindNext();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::Find(QTextDocument::FindFlags flags, bool fromHitStart) {
    const QString words = m_text->text();
    if (words.isEmpty()) {
        SetStatus(QString());
        QTextCursor cursor = m_browser.textCursor();
        cursor.clearSelection();
        m_browser.setTextCursor(cursor);
        return;
    }
    QTextDocument* document = m_browser.document();
    QTextCursor from = m_browser.textCursor();
    if (fromHitStart) {
        from.setPosition(from.selectionStart());
    }
    QTextCursor hit = document->find(words, from, flags);
    QString round;
    if (hit.isNull()) {
        QTextCursor edge(document);
        if (flags & QTextDocument::FindBackward) {
            edge.movePosition(QTextCursor::End);
            round = QStringLiteral(", from the end");
        } else {
            round = QStringLiteral(", from the top");
        }
        hit = document->find(words, edge, flags);
    }
    if (hit.isNull()) {
        SetStatus(QStringLiteral("Not found"));
        return;
    }
    m_browser.setTextCursor(hit); // selects the hit and scrolls it into view

    int count = 0;
    int index = 0;
    for (QTextCursor c = document->find(words, 0); !c.isNull(); c = document->find(words, c)) {
        ++count;
        if (c.selectionStart() == hit.selectionStart()) {
            index = count;
        }
    }
    SetStatus(QStringLiteral("%1 of %2%3").arg(index).arg(count).arg(round));
}

void FindBar::SetStatus(const QString& status) {
    m_status->setText(status);
    // Screen readers hear a new count as a new description of whichever has the keyboard, the
    // find field or the text (F3); the label beside the field is not where the keyboard is.
    if (m_text->accessibleDescription() != status) {
        m_text->setAccessibleDescription(status);
    }
    if (m_browser.accessibleDescription() != status) {
        m_browser.setAccessibleDescription(status);
    }
}
