// Reading a world with the game's own loaders, noting what each file held
// beyond what the loaders keep.
#pragma once

#include <string>
#include <vector>

#include "files/data_file.h"
#include "worldtool/report.h"
#include "worldtool/world_files.h"

struct LoadedFile {
  bool opened;
  DataScanLog log;  // the tokens of a record file, as its loader read them
};

struct WorldFacts {
  std::string folder;             // as the user named it
  std::vector<LoadedFile> files;  // by the world file's rank

  // All nine area files and the map info file opened: the game would start.
  bool MapComplete() const;
  const LoadedFile& Of(const WorldFile& file) const { return files[file.rank]; }
  std::string Shown(const WorldFile& file) const { return ShownPath(folder, file.relative); }
  // Whether a record file's field was read, and where it stands (1:1 when not).
  bool FieldRead(const WorldFile& file, int field) const;
  DataPosition FieldAt(const WorldFile& file, int field) const;
};

// Resets the game's state and loads the world in `folder` into it as the game
// would (the hero in the start area), noting every problem of the files
// themselves in the report. False, with a line in `err`, when the folder
// cannot be entered. The working directory is the same afterwards.
bool LoadWorld(const std::string& folder, WorldFacts& facts, Report& report, std::string& err);
