// What the world tool needs of its platform beyond the game's device
// contract (console/device.h): text conversions and running a program. Only
// the POSIX backend, which the tool is built with, defines these (in
// terminal/posix_text.cpp and terminal/posix_process.cpp); the game itself
// needs none of them, so the other backends do without.
#pragma once

#include <cstddef>

#include "console/device.h"

// ---------------------------------------------------------------------------
// Text conversion
// ---------------------------------------------------------------------------
//
// The game itself converts nothing (it writes its Shift_JIS text as it is);
// the world tool uses these to build the Shift_JIS data files from UTF-8
// sources and to put a world's characters into a picture. Both convert from
// the start of `in` and stop at the first character that is not valid in the
// source encoding, has no form in the target, or would not fit in `out`.
// They return the bytes written to `out` and store in *used how many bytes of
// `in` were converted: all `length` of them exactly when the whole text was.
// Code page 932 is the Shift_JIS meant.

// UTF-8 to Shift_JIS. Both wave dashes (U+301C, U+FF5E) give the one
// Shift_JIS wave dash.
size_t ConvertUtf8ToShiftJis(const char* in, size_t length, char* out, size_t capacity,
                             size_t* used);
// Shift_JIS to UTF-8.
size_t ConvertShiftJisToUtf8(const char* in, size_t length, char* out, size_t capacity,
                             size_t* used);

// ---------------------------------------------------------------------------
// Programs
// ---------------------------------------------------------------------------
//
// The world tool starts the game on a world it has built.

// Runs the program file at `program` (used as it is: never looked up in PATH
// nor handed to a shell) with `args` (its name first, then its arguments,
// then a null pointer) in the folder `folder`, with the caller's environment
// and the "NAME=value" entries of `settings` (ended by a null pointer) over
// it, on the caller's terminal, and waits for it to end. Meanwhile the caller
// ignores the terminal's interrupt and quit keys, as a shell does while its
// job runs, and passes a hangup or a request to terminate on to the program,
// so the caller always outlives it and can clean up. Answers its exit status,
// 128 and the signal's number when a signal ended it, or -1 with the reason
// in `reason` when it could not be started.
int RunProgram(const char* program, const char* const* args, const char* folder,
               const char* const* settings, char (&reason)[kFileErrorSize]);
