// Bitmaps, the drawing surface, and the bitmap button that paints one of four faces by state.
#include "platform/afxbutton.h"

#include <QWidget>

#include "platform/afxwnd_p.h"
#include "platform/toolkit_image_p.h"

namespace {
// CBitmap objects in the process that hold an image right now; LoadBitmap raises the count and
// DeleteObject lowers it.
int g_liveBitmaps = 0;
}

// ---- CBitmap ------------------------------------------------------------------------------

CBitmap::~CBitmap() { DeleteObject(); }

// The previous image is dropped first, so a failed load leaves the bitmap empty rather than
// keeping the old image.
BOOL CBitmap::LoadBitmap(const char* name) {
    DeleteObject();
    const AFX_RESOURCES& res = AfxGetResources();
    if (name == nullptr || res.findBitmap == nullptr)
        return FALSE;
    // The image is built in a temporary, so m_image stays null if the lookup fails.
    auto image = std::make_unique<CPixelImage>();
    if (!res.findBitmap(name, *image))
        return FALSE;
    m_image = std::move(image);
    m_name = name;
    ++g_liveBitmaps;
    return TRUE;
}

// The count drops only when an image was held, so a second call changes nothing.
void CBitmap::DeleteObject() {
    if (m_image != nullptr) {
        m_image.reset();
        m_name.clear();
        --g_liveBitmaps;
    }
}

int CBitmap::GetLiveCount() { return g_liveBitmaps; }

// ---- CBitmapButton ------------------------------------------------------------------------

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    CString name;
    GetWindowText(name);
    // Face names are the caption plus one letter: a caption "PLAY" looks up "PLAYU", "PLAYD",
    // "PLAYF" and "PLAYX".
    LoadBitmaps((name + "U").c_str(), (name + "D").c_str(), (name + "F").c_str(), (name + "X").c_str());
    // Only the up face is required. DrawItem uses the up face for any state whose face is missing.
    if (!m_bitmap.IsLoaded())
        return FALSE;
    SizeToContent();
    return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(const char* up, const char* down, const char* focus, const char* disabled) {
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();

    const BOOL upLoaded = m_bitmap.LoadBitmap(up);
    // Screen readers hear what the key shows, as its up face's resource describes it.
    if (QWidget* w = AfxWidget(m_hWnd))
        AfxNameFromImage(w, m_bitmap.GetName().c_str());
    // If the up face fails, the other faces are not tried.
    if (!upLoaded)
        return FALSE;
    BOOL allLoaded = TRUE;
    // A null name is skipped and does not count as a failure. A named face that fails makes the
    // result FALSE, but the remaining faces are still loaded.
    if (down != nullptr && !m_bitmapSel.LoadBitmap(down))
        allLoaded = FALSE;
    if (focus != nullptr && !m_bitmapFocus.LoadBitmap(focus))
        allLoaded = FALSE;
    if (disabled != nullptr && !m_bitmapDisabled.LoadBitmap(disabled))
        allLoaded = FALSE;
    return allLoaded;
}

void CBitmapButton::SizeToContent() {
    if (QWidget* w = AfxWidget(m_hWnd); w != nullptr && m_bitmap.IsLoaded())
        w->resize(m_bitmap.GetWidth(), m_bitmap.GetHeight());
}

void CBitmapButton::DrawItem(DRAWITEMSTRUCT* lpDIS) {
    const CBitmap* face = &m_bitmap;
    const UINT state = lpDIS->itemState;
    // Selected is checked first, then focus, then disabled. A state whose face is not loaded falls
    // through to the next check.
    if ((state & ODS_SELECTED) != 0 && m_bitmapSel.IsLoaded())
        face = &m_bitmapSel;
    else if ((state & ODS_FOCUS) != 0 && m_bitmapFocus.IsLoaded())
        face = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) != 0 && m_bitmapDisabled.IsLoaded())
        face = &m_bitmapDisabled;
    if (!face->IsLoaded())
        return;
    const RECT& r = lpDIS->rcItem;
    // Copies from the bitmap's top-left corner at the item rectangle's size, without scaling.
    lpDIS->pDC->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, *face, 0, 0);
}
