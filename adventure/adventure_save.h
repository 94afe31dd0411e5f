// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's saves: the whole run as one small text file in the user's
// state folder, one file for each world, told apart by the world's folder.
// The world's own folder is never written.
//
//     kingsgate-adventure-save 2
//     world /home/me/games/kingsgate/data
//     name <the hero's name, in the world's Shift_JIS bytes>
//     stats 30 8 6 5 3 5
//     next-level 60
//     exp 0
//     level 1
//     misc 0 0 0 0 0 0 0 0 0 0
//     area 7
//     place 20 9
//     queen standing
//     king standing
//     gate shut
//     seed 4821
//     difficulty normal
//     chase time
//     foes stay
//     beaten 0
//     herbs-taken 0
//     herbs 0
//     chance 123456789
//     time 0
//     won 0
//     fled 0
//     herbs-used 0
//     defeats 0
//
// The first line names the format; a later version that changes the fields
// writes another number. Every field comes once, in any order; numbers are
// decimal digits in the range of their field; nothing else is read. A save of
// format 1, which has the fields up to `gate`, is read as a run of seed 0 on
// normal difficulty with the chase in time, whose beaten foes come back when
// their area is entered, as they did when it was made ("foes return", which
// its later saves keep).
#pragma once

#include <cstddef>
#include <cstdint>

#include "adventure/adventure_state.h"
#include "console/device.h"

// The format this version writes; it reads this one and every one before.
constexpr int kSaveFormat = 2;
constexpr size_t kSavePathSize = 1024;
// A save is far shorter; a longer file is no save.
constexpr size_t kSaveTextSize = 2048;

// Why a save cannot be played.
enum class SaveProblem : int8_t {
  None,
  Unreadable,    // the file cannot be opened or read
  Empty,         // nothing in it
  TooLong,       // more than kSaveTextSize bytes
  NotASave,      // its first line is not a save's
  NewerFormat,   // a save of a format this version does not know
  OtherWorld,    // made for another world's folder
  MissingField,  // a field missing: cut off midway
  BadField,      // a field given twice, or not in its range or form
  UnknownField,  // a field this format does not have
  DoesNotFit,    // the hero would stand on a wall of this world
};

struct SaveRefusal {
  SaveProblem problem;
  int line;         // the line at fault, counted from 1; 0 for the whole file
  char detail[96];  // what is wrong, in English, for standard error; file text shown by ShowText
};

// Where the save of the world in the working directory lives.
struct SavePlace {
  bool known;                  // false: no state folder or no working folder to be had
  char world[kSavePathSize];   // the world's folder, its real path
  char folder[kSavePathSize];  // the user's state folder's kingsgate/ folder
  char file[kSavePathSize];    // folder/<the world's name>-<16 hex digits>.save
  char best[kSavePathSize];    // the same name ending in .best: the world's best runs
};

// Finds the save's place from the platform's state folder (or the folder set
// below) and working folder.
void FindSavePlace(SavePlace& place);
// Where saves go instead of the user's state folder; null puts it back. For
// tests, which keep the user's own saves out of reach.
void SetSaveFolder(const char* folder);

// The run as the save's text; answers its length, 0 when it does not fit.
size_t WriteRunText(const RunRecord& run, const char* world, char* out, size_t size);
// Reads a save's text made for the world's folder `world`. False, with the
// refusal, when it is no save this version can play; the run is then as the
// text left it, to be thrown away.
bool ReadRunText(const char* text, size_t length, const char* world, RunRecord& run,
                 SaveRefusal& refusal);

// The one line for standard error on a save that cannot be played: the
// `file`, what is wrong with it and where it was set aside (`aside`; null
// when it could not be), each shown as a terminal may be shown it
// (ShowText), ended by a line break. Answers its length, cut to fit `size`.
size_t FormRefusalNote(const SaveRefusal& refusal, const char* file, const char* aside, char* out,
                       size_t size);
// The one line for standard error on a save that could not be written: the
// `file` (empty when no place for saves is known) and the system's `reason`,
// shown the same way. Answers its length, cut to fit `size`.
size_t FormSaveFailureNote(const char* file, const char* reason, char* out, size_t size);

// Reads a file of at most `size` bytes whole into `text`; answers its length,
// `size` + 1 standing for longer. None when nothing is at the path, Refused
// with the reason in `refusal` when it cannot be read.
enum class SaveLoad : int8_t { None, Loaded, Refused };
SaveLoad ReadSmallFile(const char* path, char* text, size_t size, size_t& length,
                       SaveRefusal& refusal);
// Reads the save at its place: None when there is none, Refused with the
// reason when it cannot be played.
SaveLoad LoadRun(const SavePlace& place, RunRecord& run, SaveRefusal& refusal);
// Writes `file`, one of the place's files, whole or not at all
// (WriteFileAtomically), making the state folder first; false leaves the
// earlier file as it was, with the reason in `reason`: the system's, or that
// no place for saves is known.
bool WriteStateFile(const SavePlace& place, const char* file, const char* text, size_t length,
                    char (&reason)[kFileErrorSize]);
// Writes the save as WriteStateFile does.
bool SaveRun(const SavePlace& place, const RunRecord& run, char (&reason)[kFileErrorSize]);
// Renames a save that cannot be played beside itself, as file.refused-N with
// the first N free, so it is never played nor saved over; `aside` gets the
// new name. False when it cannot be renamed.
bool SetSaveAside(const SavePlace& place, char (&aside)[kSavePathSize]);
// Removes what saves killed midway left beside the save; answers how many.
int RemoveSaveLeftovers(const SavePlace& place);
