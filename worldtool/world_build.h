// The build command: the world's UTF-8 sources, with LF or CR LF line
// breaks, converted into the Shift_JIS files with CR LF the game reads, then
// checked as the game will read them. Other .txt files among the sources (a
// mode's own files) are converted as text alongside.
#pragma once

#include <string>
#include <vector>

#include "worldtool/report.h"

// A world file as built from its source: its path in the world's folder and
// its Shift_JIS bytes.
struct BuiltFile {
  std::string relative;
  std::string bytes;
};

// Converts every world file of `source` (and its other .txt files) into
// `built`, writing nothing, and notes each source problem in `report`. False
// when there is one, or when `source` holds no map_form/.
bool BuildSources(const std::string& source, Report& report, std::vector<BuiltFile>& built);

// Converts every world file of `source` into `target` (made if missing) and
// runs the check on `target`, reporting each problem at the source it was
// built from. A source problem writes nothing, and so does a `target` that is
// `source` or lies inside it, or any build that would write over a source.
// Files whose content is already right are left untouched. Answers the exit
// status.
int RunBuild(const std::string& source, const std::string& target, bool strict, std::string& out,
             std::string& err);
