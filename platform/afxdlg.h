// Dialogs built from templates, with the platform dialog's default OK, Cancel and close.
#pragma once

#include <memory>
#include <vector>

#include "platform/afxwnd.h"

struct DLGTEMPLATE;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the window from the template, initialises it and runs it until EndDialog
    // (dialog_run.cpp). Ended while it initialises, it returns at once and is never shown.
    int DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // A close request (close box, Alt+F4) is the cancel command unless the dialog maps its own.
    void OnClose();

    UINT GetTemplateId() const { return m_nIDTemplate; }

    DECLARE_MESSAGE_MAP()

private:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    // Handles for the controls that no object takes over; they live as long as the window.
    std::vector<std::unique_ptr<CWnd>> m_plainItems;
    std::vector<HWND> m_controls; // in template order

    void CreateFromTemplate(const DLGTEMPLATE& tmpl);
    void DestroyWindow();
};
