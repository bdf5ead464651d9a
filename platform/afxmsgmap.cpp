// Command targets and their event tables: static data chained to the base class's table.
#include "platform/afxmsgmap.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // This table holds only the end marker and has no base, so every chain walked by FindEntry
    // stops here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig_end, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
    // The walk goes from the most derived table through each pfnGetBaseMap. The first match wins,
    // so a derived class's entry shadows a base class's entry with the same key.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        // A table must end with an AfxSig_end entry, because the loop has no other bound.
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage == message && e->nCode == code && e->nID == id)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode) {
    // A command is matched on message, code and id together, so an ON_COMMAND entry (code 0) only
    // answers code 0.
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, nCode, nID);
    if (e == nullptr)
        return FALSE;
    (this->*e->pfn)();
    return TRUE;
}

BOOL CCmdTarget::OnWndMsg(UINT message, WPARAM wParam) {
    // Window-message entries are stored with code and id 0, so they are keyed by message alone.
    const AFX_MSGMAP_ENTRY* e = FindEntry(message, 0, 0);
    if (e == nullptr)
        return FALSE;
    // AfxSig_vw handlers receive wParam, such as the timer id for WM_TIMER. Any other signature is
    // called with no argument.
    if (e->nSig == AfxSig_vw)
        (this->*e->pfnUint)(static_cast<UINT>(wParam));
    else
        (this->*e->pfn)();
    return TRUE;
}
