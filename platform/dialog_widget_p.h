// The toolkit window of a dialog: close requests go to its handlers, and it ends its modal run.
#pragma once

#include <QDialog>
#include <QList>

class CWnd;
class QPushButton;

class DialogWidget : public QDialog {
public:
    DialogWidget(CWnd* owner, QWidget* parent);
    // Push buttons in template order, for Return and the mnemonic letters.
    void registerPushButton(QPushButton* button, int id, bool isDefault);
    // Ends the modal run with this result; before the run has started, it never starts.
    void endModal(int result);
    bool hasEnded() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // The dialog's keyboard (dialog_keys.cpp).
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct PushButton {
        QPushButton* widget;
        int id;
        bool isDefault;
    };
    CWnd* m_owner;
    QList<PushButton> m_buttons;
    bool m_ending = false;

    void press(const PushButton& button);
    const PushButton* mnemonicButton(QChar letter) const;
};
