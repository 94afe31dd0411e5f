// The file operations of the platform contract on a POSIX file system, shared
// by the backends that have one: the terminal's (the system's own) and the
// browser's (Emscripten's, the same calls over memory and IndexedDB).
// posix_files.cpp defines reading the data files and replacing a file; each
// backend defines the folder queries itself, and this one step:
#pragma once

#include <cstddef>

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
