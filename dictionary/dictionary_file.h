// Where the dictionary file lies, and the file operations' test seam (file_faults.h); Load and
// Save themselves are members of CWordDictionary.
#pragma once

#include "dictionary/dictionary_location.h"
#include "dictionary/file_faults.h"

// Where this process reads and saves the dictionary: the one place that decides it.
DictionaryLocation GetDictionaryLocation();
