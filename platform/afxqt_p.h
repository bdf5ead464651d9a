// Inside the platform: the toolkit widgets behind the handles, dispatch, and the modal loops.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "platform/afxbutton.h"
#include "platform/afxdlg.h"

// Handles and the objects attached to them.
QWidget* AfxWidget(HWND hWnd);
HWND AfxHandle(QWidget* widget);
CWnd* AfxWndFromWidget(const QWidget* widget);
void AfxAttach(CWnd* wnd, QWidget* widget);

// The one way in from the toolkit: runs the window's handler and never lets the fatal-error
// exit cross the toolkit's event loop.
LRESULT AfxDispatch(CWnd* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
void AfxDispatchDraw(CWnd* control, DRAWITEMSTRUCT* request);

// Every modal loop the program runs, innermost last; the fatal-error exit ends them all.
void AfxPushModalLoop(QDialog* loop, CDialog* dialog);
void AfxPopModalLoop(QDialog* loop);
CDialog* AfxTopModalDialog();
// How many modal loops run now, message boxes included.
int AfxModalLoopDepth();
bool AfxFatalPending();
void AfxRethrowIfFatal();

// After an owned window closes, its owner takes the activation back when nothing else has it.
void AfxReactivateOwner(QWidget* owner);

// Applies the dialog colours and font to a top-level window of the program.
void AfxStyleTopLevel(QWidget* window);

// Teaches the toolkit's accessibility layer about keys; safe to call more than once.
void AfxInstallAccessibility();
// Names a control for screen readers by the words the resources give for the picture it shows.
void AfxNameFromImage(QWidget* control, const QString& imageName);

// The toolkit window of a dialog built from a template.
class DialogWidget : public QDialog {
public:
    DialogWidget(CDialog* owner, QWidget* parent);
    void registerPushButton(QWidget* button, int id, DWORD style, const char* text);
    int startWindowTimer(UINT id, int ms);
    bool killWindowTimer(UINT id);
    void endModal(int result);

    // The control that had the focus when the window was disabled, to have it again on enabling.
    QPointer<QWidget> focusBeforeDisable;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void reject() override;

private:
    struct PushButton {
        QWidget* widget;
        int id;
        bool isDefault;
        QChar mnemonic;
    };
    CDialog* m_owner;
    QList<PushButton> m_buttons;
    QHash<int, UINT> m_timers; // toolkit timer id -> window timer id
    bool m_ending = false;

    void press(const PushButton& button);
};

// The owner-drawn push button: tracks pressing and reports clicks and double clicks.
class KeyWidget : public QWidget {
public:
    KeyWidget(QWidget* parent, int id);
    bool isDown() const { return m_down; }
    void cancelMode();
    // A click asked for by an assistive tool: focus, the pressed face for a moment, one click.
    void animateClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_id;
    bool m_down = false;
    bool m_mouseTracking = false;
    bool m_spaceDown = false;
    bool m_swallowRelease = false;

    void setDown(bool down);
    void notify(WORD code);
};
