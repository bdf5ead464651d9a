// Message boxes: one function for every box of the program, and a presenter tests can replace.
#pragma once

#include <functional>

#include "platform/afxres.h"

class CWnd;

struct MessageBoxRequest {
    CWnd* owner;
    CString text;
    CString caption;
    UINT flags;
};

// Shows the box modally and returns IDOK, IDYES or IDNO, IDRETRY or IDCANCEL.
int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT flags);

// A presenter answers every box instead of the toolkit; an empty one restores the real boxes.
using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);
