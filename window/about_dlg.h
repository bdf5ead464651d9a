// The About box: name, version, icon and notices; it ends through the dialog defaults.
#pragma once

#include "platform/afxwin.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* pParent);
    ~CAboutDlg() override = default;

    DECLARE_MESSAGE_MAP()
};
