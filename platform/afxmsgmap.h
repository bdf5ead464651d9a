// Command targets and their event tables: static data chained to the base class's table.
#pragma once

#include "platform/afxres.h"

class CCmdTarget;
using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_UINT = void (CCmdTarget::*)(UINT);

// AfxSig_end marks the end of a table, AfxSig_vv is a handler with no arguments, and AfxSig_vw is
// a handler taking one UINT.
enum AfxSig { AfxSig_end = 0, AfxSig_vv, AfxSig_vw };

// An entry is found by nMessage, nCode and nID together. Which pointer is set follows nSig, and
// the other pointer is nullptr.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_COMMAND, WM_TIMER, WM_CLOSE
    UINT nCode;    // notification code for WM_COMMAND
    UINT nID;      // control or command id; 0 for window messages
    AfxSig nSig;
    AFX_PMSG pfn;          // AfxSig_vv
    AFX_PMSG_UINT pfnUint; // AfxSig_vw
};

// pfnGetBaseMap is nullptr only in CCmdTarget's own table. lpEntries points at an array that ends
// with an AfxSig_end entry.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Runs the first handler for this command in this object's chain of tables.
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode);
    // Runs the handler for a window message (WM_TIMER, WM_CLOSE); FALSE when there is none.
    BOOL OnWndMsg(UINT message, WPARAM wParam);

    static const AFX_MSGMAP* GetThisMessageMap();
    // The virtual call yields the most derived class's table. The static call yields one class's
    // own table, which is what a derived table links to as its base.
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }

protected:
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
};

// Access stays public after this macro, so members declared after it are public unless
// re-specified. The override requires a CCmdTarget base.
#define DECLARE_MESSAGE_MAP()                                                                      \
public:                                                                                            \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

// This opens both function bodies and the entry array. The ON_ macros that follow each end with a
// comma, and END_MESSAGE_MAP closes everything. ThisClass lets those macros form member pointers.
// The table is a function-local static, built on the first call.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// This appends the end marker and links the base class's GetThisMessageMap, which chains the
// tables for FindEntry.
#define END_MESSAGE_MAP()                                                                          \
    {0, 0, 0, AfxSig_end, nullptr, nullptr}                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }

// With code 0, the entry matches only a WM_COMMAND sent with notification code 0. The cast
// requires a void() member of a class derived from CCmdTarget.
#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, 0, static_cast<UINT>(id), AfxSig_vv, static_cast<AFX_PMSG>(&ThisClass::memberFxn), \
     nullptr},
// This keys the entry on BN_CLICKED, so a double-click notification from the same id does not
// reach it.
#define ON_BN_CLICKED(id, memberFxn)                                                               \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), AfxSig_vv,                                     \
     static_cast<AFX_PMSG>(&ThisClass::memberFxn), nullptr},
#define ON_BN_DOUBLECLICKED(id, memberFxn)                                                         \
    {WM_COMMAND, BN_DOUBLECLICKED, static_cast<UINT>(id), AfxSig_vv,                               \
     static_cast<AFX_PMSG>(&ThisClass::memberFxn), nullptr},
// The class must have a member named OnTimer taking UINT, and it receives the message's wParam.
#define ON_WM_TIMER()                                                                              \
    {WM_TIMER, 0, 0, AfxSig_vw, nullptr, static_cast<AFX_PMSG_UINT>(&ThisClass::OnTimer)},
// The class must have a member named OnClose with no arguments.
#define ON_WM_CLOSE()                                                                              \
    {WM_CLOSE, 0, 0, AfxSig_vv, static_cast<AFX_PMSG>(&ThisClass::OnClose), nullptr},
