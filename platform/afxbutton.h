// Bitmaps, the drawing surface, and the bitmap button that paints one of four faces by state.
#pragma once

#include <memory>

#include "platform/afxresource.h"
#include "platform/afxwnd.h"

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

    // Bitmaps held right now by every CBitmap of the process.
    static int GetLiveCount();

private:
    std::unique_ptr<CPixelImage> m_image;
    CString m_name;
};

// A drawing surface handed to owner-drawn controls.
class CDC {
public:
    virtual ~CDC() = default;
    // Plain, unscaled, opaque copy of the bitmap's top-left part into the rectangle.
    virtual void BitBlt(int x, int y, int width, int height, const CBitmap& bitmap, int srcX, int srcY) = 0;
};

struct DRAWITEMSTRUCT {
    UINT CtlID;
    UINT itemState; // ODS_SELECTED, ODS_FOCUS, ODS_DISABLED
    CDC* pDC;
    RECT rcItem;
};

class CBitmapButton : public CWnd {
public:
    CBitmapButton() = default;
    ~CBitmapButton() override = default;

    BOOL AutoLoad(UINT nID, CWnd* pParent);
    BOOL LoadBitmaps(const char* up, const char* down = nullptr, const char* focus = nullptr,
                     const char* disabled = nullptr);
    void SizeToContent();
    virtual void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct);

    CBitmap m_bitmap;         // up
    CBitmap m_bitmapSel;      // down
    CBitmap m_bitmapFocus;    // focus
    CBitmap m_bitmapDisabled; // disabled
};
