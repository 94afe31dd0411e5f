// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The file operations only the world tool needs, beside the device
// contract's (console/device.h). A world and its sources are passed from hand
// to hand, so the tool takes them as a stranger's: it reads them without
// following a link out of the folder it was given, and writes a world only
// below the folder it was given, by names relative to folder handles, through
// no link at all, as tar and rsync unpack other people's files. Defined by
// the POSIX backend's file room (posix/); the tool is built only where there
// is one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/device.h"

// A folder opened for the operations below: the platform's own handle.
using FolderHandle = intptr_t;
constexpr FolderHandle kNoFolder = -1;

// Room for a path below a folder, or a link's text, NUL included.
constexpr size_t kBelowPathSize = 1024;

// Why an operation below a folder stopped.
enum class BelowProblem : int8_t {
  kNone,
  kMissing,      // nothing stands at the path
  kLinkLeaves,   // a link leads out of the folder: up past it, or from the root (any absolute link)
  kLinkLoop,     // links lead on to links past the system's own limit (40)
  kLinkDangles,  // a link leads to nothing
  kLink,         // a link where none is followed: on the way of a write, or the folder itself
  kNotRegular,   // a folder, FIFO, device or socket where a file belongs
  kNotFolder,    // something else where a folder belongs
  kFailed,       // the system refused; its words are in `reason`
};

// Where and why. `at` is the path below the folder where the operation
// stopped: the link itself for a link, else the path as far as it went.
// `link` is the link's own text, for a link that leaves, loops or dangles.
// `reason` holds the system's words where it has them ("Permission denied",
// "Is a directory"), else a short English phrase, as OpenFileForReading
// gives one.
struct BelowRefusal {
  BelowProblem problem;
  char at[kBelowPathSize];
  char link[kBelowPathSize];
  char reason[kFileErrorSize];
};

// Called by the tool for the folder of a world or of sources. Opens the
// folder at `path` for reading below it; `path` is the user's own word, so a
// link on it is followed. kNoFolder with the reason when it cannot be opened.
FolderHandle OpenFolderForReading(const char* path, char (&reason)[kFileErrorSize]);

// Called by the build for its target. Opens the folder at `path` for writing
// below it; when it is missing and `make`, makes it first, with the missing
// folders above it (as the user named them, links on the way followed). The
// folder itself must be no link (kLink): the tool writes through none, not
// even one the path ends in. kNoFolder with the refusal otherwise; kMissing
// when it is not there and not to be made.
FolderHandle OpenFolderForWriting(const char* path, bool make, BelowRefusal& refusal);

// Called once for every handle the two above gave.
void CloseFolder(FolderHandle folder);

// Called for every file of a world or its sources. Opens the file at
// `relative` (names separated by '/') below `folder` for reading, with
// ReadFromFile and CloseFileForReading, never waiting. With `followLinks`, a
// link on the way is followed as the system would follow it as long as every
// step stays below `folder`, and refused the moment one would leave it;
// without, every link is refused (kLink). What stands at the end must be a
// regular file, refused before it is opened otherwise (a FIFO is never
// waited on, a device never opened). kNoFile with the refusal otherwise.
FileHandle OpenFileBelow(FolderHandle folder, const char* relative, bool followLinks,
                         BelowRefusal& refusal);

// What a listed entry is, its links not followed.
enum class EntryKind : int8_t { kFile, kFolder, kLink, kOther };

// Called by the build for its sources. Calls `visit` for every entry below
// `folder`, folder by folder, with its path relative to `folder` and its
// kind, entering every folder below and no link. False with the reason when
// a folder could not be read (the entries met before it were visited).
bool ListBelow(FolderHandle folder,
               void (*visit)(const char* relative, EntryKind kind, void* context), void* context,
               char (&reason)[kFileErrorSize]);

// Called by the build before it writes anything. Answers whether
// WriteFileBelow could write `relative` below `folder` now: every folder on
// the way is a folder (or missing, to be made) and none is a link, and what
// stands at the name is a regular file, a link (which the write replaces,
// never writing through it) or nothing. False with the refusal otherwise.
bool CanWriteBelow(FolderHandle folder, const char* relative, BelowRefusal& refusal);

// Called by the build for each file it writes. Replaces the file at
// `relative` below `folder` with `length` bytes as WriteFileAtomically
// replaces a file: whole or not at all, with the old file's permission bits,
// the new file made beside it under a name no other file has, renamed over
// it and made durable. Each folder on the way is opened without following a
// link, and made when missing (for everyone the user's umask allows); a link
// on the way is refused, one at the name replaced. False with the refusal,
// the old file left as it was.
bool WriteFileBelow(FolderHandle folder, const char* relative, const void* bytes, size_t length,
                    BelowRefusal& refusal);

// ---------------------------------------------------------------------------
// Private folders
// ---------------------------------------------------------------------------
//
// The try command builds and plays in a folder of its own below the system's
// temporary folder, removed when it ends. One that a killed run left is known
// by its name, as WriteFileAtomically's leftovers are: the prefix, the id of
// the process that made it, '-' and a number.

// Makes a new folder below `base` that only the user may enter, named
// `prefix` + the process's id + "-" + a number no folder there has; a name
// taken by anything (a link included) is never used. Writes its path into
// `out`; false with the reason when none could be made or the path does not
// fit in `size` bytes.
bool MakePrivateFolder(const char* base, const char* prefix, char* out, size_t size,
                       char (&reason)[kFileErrorSize]);

// Removes, with everything in them, the folders below `base` so named whose
// process no longer runs and that the user owns; a link so named is left
// alone, as is anything in the folders it leads to. Answers how many went.
int RemoveLeftoverFolders(const char* base, const char* prefix);
