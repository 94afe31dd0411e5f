// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Running another program, which only the world tool needs (its try command
// starts the game on a world it has built), beside the device contract's
// (console/device.h). Defined by the POSIX backend (terminal/); the tool is
// built only where there is one.
#pragma once

#include "console/device.h"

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
