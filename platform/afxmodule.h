// The running executable's path, as GetModuleFileName gave it; tests may pretend another one.
#pragma once

#include "platform/afxtypes.h"

CString AfxGetModuleFileName();
void AfxSetModuleFileNameForTesting(const CString& path); // empty restores the real one
