// The About box: name, version, icon and notices; it ends through the dialog defaults.
#include "window/about_dlg.h"

#include "resources/resource.h"

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUT, pParent) {}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()
