// Modal dialogs built from templates, with the platform dialog's default OK and Cancel.
#pragma once

#include <memory>
#include <vector>

#include "platform/afxwnd.h"

struct DLGTEMPLATE;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the window from the template, initialises it and runs it until EndDialog.
    int DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    UINT GetTemplateId() const { return m_nIDTemplate; }

    DECLARE_MESSAGE_MAP()

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CWnd;
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    // Handles for the controls, by id; a subclassing object replaces the plain handle.
    std::map<int, CWnd*> m_items;
    std::vector<std::unique_ptr<CWnd>> m_plainItems;
    std::vector<HWND> m_controls; // in template order

    void CreateFromTemplate(const DLGTEMPLATE& tmpl);
    void DestroyWindow();
};
