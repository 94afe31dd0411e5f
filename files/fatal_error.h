// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The one error the game reports: a map file that cannot be opened.
#pragma once

// Shows the four lines of the data error, leaves them for the user's own
// screen with an English line on standard error that names the file, the
// folder and `reason` (the platform's words, as OpenDataFile leaves them; ""
// when unknown) and tells how to name a world, waits out the whole-second
// clock's 30 seconds and ends the run with status -1.
[[noreturn]] void FatalDataError(const char* missingPath, const char* reason);

// How long the fatal wait lasts, by the whole-second clock.
constexpr int kFatalWaitSeconds = 30;
// How often the wait looks at the clock; it sleeps in between.
constexpr int kFatalWaitPollMs = 100;
constexpr int kFatalExitStatus = -1;
