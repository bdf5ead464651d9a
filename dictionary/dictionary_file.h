// The dictionary file's one test seam; Load and Save themselves are members of CWordDictionary.
#pragma once

#include <cstdio>

// How Save closes its temporary file. A test makes the close fail, as a network file system may
// when it stores the last buffered part only then; nullptr restores the library's fclose.
using TemporaryFileCloser = int (*)(FILE* file);
void SetTemporaryFileCloserForTesting(TemporaryFileCloser closer);
