// Inside the platform: the toolkit window of a dialog, its look, and what screen readers learn.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include "platform/afxwin.h"

class QPushButton;

// The toolkit window of a dialog: close requests go to its handlers, it ends its modal run, and
// its keyboard (keyboard.cpp) is the old dialog manager's.
class DialogWidget : public QDialog {
public:
    DialogWidget(CWnd* owner, QWidget* parent);
    // Every control, in template order: whether the arrow keys may give it the focus (buttons
    // and keys, never labels), and whether it starts a control group.
    void registerControl(QWidget* control, bool takesArrowFocus, bool startsGroup);
    // Push buttons in template order, for Return and the mnemonic letters.
    void registerPushButton(QPushButton* button, int id, bool isDefault);
    // Ends the modal run with this result; before the run has started, it never starts.
    void endModal(int result);
    bool hasEnded() const;
    // The dialog object is gone: whatever still reaches the window goes nowhere.
    void forgetOwner();

protected:
    // The platform's own messages (windows_p.h): the focus leaving a control, and coming back.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // The dialog's keyboard (keyboard.cpp).
    void keyPressEvent(QKeyEvent* event) override;
    // Arrow keys reach the dialog before the control that has the focus (keyboard.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PushButton {
        QPushButton* widget;
        int id;
        bool isDefault;
    };
    struct Control {
        QWidget* widget;
        bool takesArrowFocus;
        bool startsGroup;
    };
    CWnd* m_owner;
    QList<PushButton> m_buttons;
    QList<Control> m_controls;
    bool m_ending = false;
    QPointer<QWidget> m_focusLost;

    // The control that had the keyboard focus is being disabled: restoreFocus() brings the
    // focus back there once that control can take it again.
    void focusLeaves(QWidget* control);
    // After a handler: a dialog whose focus is nowhere, or on a control that cannot take it,
    // gives it back to the control that lost it, or else to the control that Right would reach
    // first (the first key in play, or the first usable button). Never to a disabled control.
    void restoreFocus();
    void press(const PushButton& button);
    const PushButton* mnemonicButton(QChar letter) const;
    bool canTakeArrowFocus(const Control& control) const;
    void moveFocusByArrow(bool forward);
};

// The colours of a COLORREF.
constexpr int GetRValue(COLORREF c) {
    return c & 0xFF;
}
constexpr int GetGValue(COLORREF c) {
    return (c >> 8) & 0xFF;
}
constexpr int GetBValue(COLORREF c) {
    return (c >> 16) & 0xFF;
}

// Applies the dialog colours to a top-level window of the program.
void AfxStyleTopLevel(QWidget* window);
// The style and font of the whole toolkit; once for each toolkit the program starts.
void AfxSetUpLook();

// Watches every key of the running toolkit: keeps the Escape state and turns a plain,
// non-repeated F1 into the help command to the main window (keyboard.cpp). Once for each toolkit.
void AfxInstallKeyFilter();

// Teaches the toolkit's accessibility layer about keys and dialogs, and has changed names reach
// screen readers with their new text (accessibility.cpp). Once for each toolkit.
void AfxInstallAccessibility();
