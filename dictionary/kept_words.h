// Words a save kept aside because it could not put them in place: the files that hold them, and
// how a later save takes them back in.
#pragma once

#include <vector>

#include "base/basic_types.h"
#include "dictionary/word_dictionary.h"

// A file of kept words as it was read: it is removed only if it is still that file.
struct KeptFile {
    CString path;
    CWordDictionary::FileIdentity identity;
};

// The files of kept words in the folder (ending in '/'): the stem itself ("qorvex.tmp", a save's
// new file whose rename was refused) and stem + "." + anything (one a save left on its way, or
// kept while another copy held the lock). Regular files only.
std::vector<KeptFile> FindKeptFiles(const CString& folder, const CString& stem);

// Adds to the store every word of the files that it lacks. Only whole lines count: a file cut
// short by a killed save ends in a part of a word. Files that cannot be read are left out (and
// left in place); so are the files' entries.
void FoldKeptWords(CWordDictionary& store, std::vector<KeptFile>& files);

// Removes the files whose words are now in the dictionary, each only if nothing changed it since
// it was read.
void RemoveKeptFiles(const std::vector<KeptFile>& files);
