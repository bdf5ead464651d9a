// The whole framework stand-in, for the program's code to include in one line.
#pragma once

#include "platform/afxapp.h"
#include "platform/afxbutton.h"
#include "platform/afxcursor.h"
#include "platform/afxdlg.h"
#include "platform/afxkeys.h"
#include "platform/afxmodule.h"
#include "platform/afxmsgbox.h"
#include "platform/afxresource.h"
#include "platform/afxtime.h"
#include "platform/afxwinmain.h"
#include "platform/afxwnd.h"
#include "platform/shell_services.h"
