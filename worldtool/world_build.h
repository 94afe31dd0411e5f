// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The build command: the world's UTF-8 sources, with LF or CR LF line
// breaks, converted into the Shift_JIS files with CR LF the game reads, then
// checked as the game will read them. Other .txt files among the sources (a
// mode's own files) are converted as text alongside.
#pragma once

#include <string>
#include <vector>

#include "worldtool/report.h"
#include "worldtool/world_load.h"

// A world file as built from its source: its path in the world's folder and
// its Shift_JIS bytes.
struct BuiltFile {
  std::string relative;
  std::string bytes;
};

// Converts every world file of `source` (and its other .txt files) into
// `built`, writing nothing, and notes each source problem in `report`, read
// as RunBuild reads them. False when there is one, or when `source` holds no
// map_form/.
bool BuildSources(const std::string& source, Report& report, std::vector<BuiltFile>& built);

// Converts every world file of `source` into `target` (made if missing) and
// runs the check on `target`, reporting each problem at the source it was
// built from. The sources are read without following a link out of
// `source`; the files are written only below `target`, through no link (a
// `target` that is a link included). A source problem writes nothing, and
// so does a `target` that is `source` or lies inside it, any build that
// would write over a source, and any file that could not be written where
// it goes: all are looked at before the first is written. Files whose
// content is already right are left untouched. A request to stop caught
// while it builds (tool_signals.h) ends it at the next line, with nothing
// written or said. Answers the exit status.
int RunBuild(const std::string& source, const std::string& target, bool strict, std::string& out,
             std::string& err);

// What RunBuild does before its check: the sources converted and written,
// the line that says so in `out`. kExitClean with `shown` set for the check,
// else the status, with what went wrong said. With `report` given, the
// build's problems are noted there, for the check to show with its own.
int BuildWorld(const std::string& source, const std::string& target, ShownFolders& shown,
               std::string& out, std::string& err, Report* report = nullptr);
