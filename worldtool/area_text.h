// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The bytes of an area file against the layout the game needs: twenty lines
// of 59 bytes, each followed by its line break, of whole Shift_JIS characters.
#pragma once

#include <string>

#include "worldtool/report.h"
#include "worldtool/world_files.h"

// Reads the area file (relative to the working directory) by the game's
// text-mode rules and notes every line that would not line up with the grid.
void CheckAreaText(const WorldFile& file, const std::string& shown, Report& report);

// Whether a file holds UTF-8 text beyond ASCII: a source not yet converted.
bool IsUtf8BeyondAscii(const std::string& relative);
