// The find bar under the help text: finds words in the page, forwards and back, round the end.
#pragma once

#include <QTextDocument>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

class FindBar : public QWidget {
public:
    FindBar(QTextBrowser& browser, QWidget* parent);

    // Shows the bar with the words to find selected, ready to be typed over.
    void Open();
    // Hides the bar and gives the text back the keyboard; the last hit stays selected.
    void Close();
    // The next or previous hit after the current one, round the end of the page. With nothing
    // to find yet, opens the bar instead.
    void FindNext();
    void FindPrevious();

    QString Text() const;
    // What the last search found: "2 of 5", "Not found", with a word when it went round the end.
    QString Status() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Finds from the current hit; from its start while the words are being typed, so that the
    // hit grows with them.
    void Find(QTextDocument::FindFlags flags, bool fromHitStart);
    void SetStatus(const QString& status);

    QTextBrowser& m_browser;
    QLineEdit* m_text;
    QLabel* m_status;
};
