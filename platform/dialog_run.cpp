// A dialog's modal run: built from its template, initialised, shown and run until it is ended.
#include <QWidget>

#include "platform/dialogs_p.h"
#include "platform/modal_loops_p.h"
#include "platform/resources_p.h"
#include "platform/windows_p.h"

int CDialog::DoModal() {
    const AFX_RESOURCES& res = AfxGetResources();
    const DLGTEMPLATE* tmpl = res.findDialog != nullptr ? res.findDialog(m_nIDTemplate) : nullptr;
    if (tmpl == nullptr)
        return -1;
    CreateFromTemplate(*tmpl);
    auto* dlg = static_cast<DialogWidget*>(AfxWidgetOf(this));

    BOOL setFocus = FALSE;
    AfxCallGuarded([&] { setFocus = OnInitDialog(); });
    if (AfxFatalPending()) {
        DestroyWindow();
        AfxRethrowIfFatal();
    }
    if (setFocus != FALSE) {
        // The first visible, enabled control with a tab stop, in template order.
        for (int i = 0; i < tmpl->itemCount; ++i) {
            const DLGITEMTEMPLATE& item = tmpl->items[i];
            QWidget* w = AfxWidget(m_controls[static_cast<size_t>(i)]);
            if ((item.style & WS_TABSTOP) != 0 && w != nullptr && w->isEnabled() &&
                !w->isHidden()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    // A dialog ended while it initialised is never shown.
    if (!dlg->hasEnded()) {
        AfxPushModalLoop(dlg, this);
        dlg->exec();
        AfxPopModalLoop(dlg);
        AfxReactivateOwner(dlg->parentWidget());
    }
    const int result = dlg->result();
    DestroyWindow();
    AfxRethrowIfFatal();
    return result;
}
