// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What the game leaves on the user's console when it ends: its farewell text
// and error note, cut into lines no wider than the window, and whether to keep
// a window of the game's own open for a key so they can be read.
#pragma once

#include <cstddef>

// How many units of `text` go on one console line of at most `columns`
// columns: those before the first line feed, as many as fit, a full-width
// character taking two columns and a surrogate pair kept whole. A line never
// starts empty-handed: its first character goes on it however narrow the line.
size_t UnitsOnLine(const wchar_t* text, size_t length, int columns);

// Whether to wait for a key before ending, with text left to read. A console
// window the game has to itself (started from Explorer: it is the one process
// attached) closes as the game ends and takes the text with it; the console
// of a command prompt stays, and so does the terminal Wine draws its console in.
bool WaitsBeforeClosing(unsigned long attachedProcesses, bool consoleIsTerminal, bool textLeft);
