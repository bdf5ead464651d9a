// Where the dictionary file lies, and the file operations' test seam; Load and Save themselves are
// members of CWordDictionary.
#pragma once

#include "platform/afxtypes.h"

// The dictionary's path and the folder it lies in, with its separator. The one place that decides
// where the dictionary is read and saved.
struct DictionaryLocation {
    CString path;
    CString folder;
};
DictionaryLocation GetDictionaryLocation();

// The operations on files that Load and Save check. A test makes any one of them fail as a full
// disk, a failing disk or a network file system would.
enum class FileStep { Read, Create, Write, Flush, Sync, Close, Rename };
// Returns 0 to let the step on that file run, or the errno value it fails with instead.
using FileFault = int (*)(FileStep step, const char* path);
// nullptr: every step runs as the system does it.
void SetFileFaultForTesting(FileFault fault);
