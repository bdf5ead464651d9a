// The application object: seeds the word store, runs the main window, returns on a fatal error.
#pragma once

#include "platform/afxwin.h"

class CKeypadApp : public CWinApp {
public:
    CKeypadApp();
    ~CKeypadApp() override = default;

    BOOL InitInstance() override;
    void OnHelpContents();

    DECLARE_MESSAGE_MAP()
};
