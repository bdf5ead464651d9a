// Inside the platform: a key's faces, the drawing surface, and the toolkit widget of a key.
#pragma once

#include <memory>

#include <QWidget>

#include "platform/afxwin.h"

// A bitmap of the program's resources, loaded by name.
class CBitmap {
public:
    CBitmap() = default;
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    BOOL LoadBitmap(const char* name); // from the program's resources
    void DeleteObject();
    bool IsLoaded() const { return m_image != nullptr; }
    const CPixelImage* GetImage() const { return m_image.get(); }
    const CString& GetName() const { return m_name; } // the resource name, while loaded
    int GetWidth() const { return m_image ? m_image->width : 0; }
    int GetHeight() const { return m_image ? m_image->height : 0; }

private:
    std::unique_ptr<CPixelImage> m_image;
    CString m_name;
};

// The four faces a key holds.
struct AfxKeyFaces {
    CBitmap m_bitmap;         // up
    CBitmap m_bitmapSel;      // down
    CBitmap m_bitmapFocus;    // focus
    CBitmap m_bitmapDisabled; // disabled
};

// A drawing surface handed to a key.
class CDC {
public:
    virtual ~CDC() = default;
    // Plain, unscaled, opaque copy of the bitmap's top-left part into the rectangle.
    virtual void BitBlt(int x, int y, int width, int height, const CBitmap& bitmap, int srcX,
                        int srcY) = 0;
};

// Owner-draw request states.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
    UINT CtlID;
    UINT itemState; // ODS_SELECTED, ODS_FOCUS, ODS_DISABLED
    CDC* pDC;
    RECT rcItem;
};

// The toolkit widget of a key: tracks pressing, reports clicks, has its bitmap button draw it.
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
