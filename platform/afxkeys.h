// The keyboard as the whole program sees it: the Escape key's state, and F1 for help anywhere.
#pragma once

#include "base/basic_types.h"

// Bit 0x8000: the key is down now; bit 0x0001: it was pressed since the previous query.
// Only VK_ESCAPE is kept; any other key reads 0.
int16_t GetAsyncKeyState(int vKey);
