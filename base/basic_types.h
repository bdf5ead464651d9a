// The old framework's basic types below every folder: 16-bit Booleans, sized integers, strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using BOOL = int16_t; // 1 TRUE, 0 FALSE, as the original's 16-bit Booleans
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;

// Texts are 8-bit strings; the framework's string and string-array classes map onto the library's.
using CString = std::string;
using CStringArray = std::vector<CString>;
