// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The file operations of the platform contract on a POSIX file system, shared
// by the backends that have one: the terminal's (the system's own) and the
// browser's (Emscripten's, the same calls over memory and IndexedDB).
// posix_files.cpp defines reading the data files and replacing a file; each
// backend defines the folder queries itself, and this one step:
#pragma once

#include <cstddef>

#include "console/device.h"

// Called by WriteFileAtomically once the new file is in place under its path:
// makes the change last where the backend keeps its files (the folder synced
// to disk on a terminal's system, IndexedDB in a browser). Best effort: the
// path already holds the new content, so nothing is reported.
void KeepReplacedFile(const char* path);

// Copies `first` then `second` into out as one path; false when it does not
// fit in `size` bytes.
bool CopyPath(char* out, size_t size, const char* first, const char* second = "");

// The folder of `path` ("." for a bare name, "/" for a file at the root);
// false when it does not fit in `size` bytes.
bool FolderOf(const char* path, char* folder, size_t size);

// ---------------------------------------------------------------------------
// What the room's files share (defined in posix_files.cpp)
// ---------------------------------------------------------------------------

// The reason given for anything at a path but a regular file or a folder.
extern const char kNotRegularFile[];

// Copies `text` into `reason`, cut to fit.
void SetReason(char (&reason)[kFileErrorSize], const char* text);

// What WriteFileAtomically does but for the last step (KeepReplacedFile):
// replaces the file `name` in the folder open as `folder` (AT_FDCWD: the
// working directory) through a new file beside it, renamed over it. The old
// file is looked up with the fstatat flags `lookFlags`: 0 looks through a
// link at the name, AT_SYMLINK_NOFOLLOW takes the link as no file and
// replaces it. False with the reason, the old file left as it was.
bool ReplaceFileAt(int folder, const char* name, const void* bytes, size_t length, int lookFlags,
                   char (&reason)[kFileErrorSize]);

// The process id in a leftover's name after its prefix, when the rest of the
// name is digits, '-' and digits; 0 otherwise.
long LeftoverProcess(const char* tail);

// Whether a process of that id runs; the caller's own counts as ended, since
// it has nothing under way when it looks for leftovers. One of another
// user's counts as running.
bool ProcessRuns(long process);
