// What the player is told of a save that failed: the box's text, in the program's words.
#pragma once

#include "base/basic_types.h"

struct SaveFailure;

// The whole text of the failure box for the dictionary at savePath (as the player knows it), with
// what to do next. waitedSeconds is how long a save waited for another copy's lock.
CString SaveFailureText(const SaveFailure& failure, const CString& savePath, int waitedSeconds);
