// The running executable's path, as GetModuleFileName gave it; tests may pretend another one.
#pragma once

#include "base/basic_types.h"

// The real path of the executable, whole; empty when the system does not tell it.
CString AfxGetModuleFileName();
void AfxSetModuleFileNameForTesting(const CString& path); // empty restores the real one
