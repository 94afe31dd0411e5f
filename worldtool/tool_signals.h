// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The requests to stop the world tool, held off while it has something to
// undo: the try command's private folder, made and built in before the game
// runs. Defined by the POSIX backend (terminal/), as RunProgram is, and by
// the browser's (web/), where a page gets no such request, for the world
// editor's module of the tool.
#pragma once

// Called by try before it makes its folder. From now on an interrupt, quit,
// hangup or terminate request does not end the process at once: the first is
// noted for CaughtStopRequest (RunProgram still passes them on to a program
// it runs, as it says). Interrupted system calls go on.
void CatchStopRequests();

// The signal number of the first request caught since CatchStopRequests; 0
// for none. Answers at once: the build asks it between its lines.
int CaughtStopRequest();

// Called once the folder is gone. Puts back what CatchStopRequests changed;
// when a request was caught, the process then ends by it, as it would have
// at once (a shell sees a program an interrupt ended), and this never
// returns.
void StopCatchingStopRequests();
