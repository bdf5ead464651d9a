// The program's pictures and signs in words, for screen readers: the key faces, the icon, and
// the "?" of a key with no letter chosen.
#pragma once

// Any face of set 0 ("IDB_0U" .. "IDB_0X") -> "blank key"; of set 1 -> "2 ABC" and so on up to
// set 8 -> "9 WXY"; "ICON" -> the program's title; nullptr for any other name.
const char* DescribeProgramImage(const char* name);

// "?" (the letter label of a key before any choice) -> "no letter chosen"; nullptr for any other
// text, which says itself.
const char* DescribeProgramText(const char* text);
