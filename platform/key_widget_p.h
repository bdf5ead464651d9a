// The toolkit widget of a key: tracks pressing, reports clicks, has its bitmap button draw it.
#pragma once

#include <QWidget>

#include "platform/afxtypes.h"

class KeyWidget : public QWidget {
public:
    KeyWidget(QWidget* parent, int id);
    bool isPushed() const;
    // A click asked for by an assistive tool: focus, the pressed face for a moment, one click.
    void animateClick();

protected:
    bool event(QEvent* event) override;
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
    bool m_pushed = false;
    bool m_mouseTracking = false;
    bool m_spaceDown = false;
    bool m_swallowRelease = false;

    void setPushed(bool pushed);
    void cancelMode();
    void report(WORD code);
};
