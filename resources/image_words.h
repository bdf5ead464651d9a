// The program's pictures in words, for screen readers: the key faces and the icon.
#pragma once

// Any face of set 0 ("IDB_0U" .. "IDB_0X") -> "blank key"; of set 1 -> "2 ABC" and so on up to
// set 8 -> "9 WXY"; "ICON" -> the program's title; nullptr for any other name.
const char* DescribeProgramImage(const char* name);
