// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The other way of build: a world's Shift_JIS files as the UTF-8 sources
// build takes, for a maker who edits them as text.
#pragma once

#include <string>
#include <vector>

#include "worldtool/report.h"
#include "worldtool/world_build.h"

// Converts the world files of `folder` (and the adventure's placements when
// there are any) into UTF-8 with LF line breaks, in `sources`; the hero's
// file gets the last line break the game leaves out. A file that is missing
// is left out. An area's lines leave out their trailing blanks, as sources
// may. False when a file holds a byte that is no Shift_JIS
// character, each noted in `report` where it stands (one a file).
bool ExportSources(const std::string& folder, Report& report, std::vector<BuiltFile>& sources);
