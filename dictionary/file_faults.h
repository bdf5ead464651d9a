// The test seam of the dictionary file's operations: any one of them can be made to fail.
#pragma once

// The operations on files that Load and Save check. A test makes any one of them fail as a full
// disk, a failing disk or a network file system would.
// SyncFolder is the folder's sync once the new file has its place.
enum class FileStep { Read, Create, Write, Flush, Sync, Close, Rename, SyncFolder };
// Returns 0 to let the step on that file run, or the errno value it fails with instead.
using FileFault = int (*)(FileStep step, const char* path);
// nullptr: every step runs as the system does it.
void SetFileFaultForTesting(FileFault fault);

// How long a save waits for another copy's lock before it tells the player (0: the usual time).
void SetSaveLockWaitForTesting(int milliseconds);
