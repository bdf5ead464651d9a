// Ids of the string-table texts that the dictionary file shows or builds its paths from.
#pragma once

// These mirror the program's string table; once the shared resource header exists it is the one
// source of the ids, and this header only forwards to it.
#if __has_include("resources/resource.h")
#include "resources/resource.h"
#else
#include "platform/afxtypes.h"

constexpr UINT IDS_DICT_FILE = 100;
constexpr UINT IDS_CANT_READ_DICT = 101;
constexpr UINT IDS_FATAL_TITLE = 103;
constexpr UINT IDS_NO_WORDS = 104;
constexpr UINT IDS_TEMP_FILE = 111;
constexpr UINT IDS_SAVE_NEW_WORDS = 112;
constexpr UINT IDS_APP_TITLE = 114;
#endif
