// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Reading a world with the game's own loaders, noting what each file held
// beyond what the loaders keep.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "adventure/enemy_placements.h"
#include "files/data_file.h"
#include "worldtool/report.h"
#include "worldtool/world_files.h"

struct LoadedFile {
  bool opened;
  DataScanLog log;  // the tokens of a record file, as its loader read them
  // The problem that spoiled the whole file (it cannot be opened, or is in
  // the wrong encoding), and the one where reading its fields stopped, with
  // the first field it left at 0.
  int cause = kNoCause;
  int fieldsCause = kNoCause;
  int lostFrom = kMaxDataScans;
};

// The game's loaders read paths relative to the working directory, so a
// world is read from inside its folder, as the game is run. While it lives,
// the working directory is the folder, when it could be entered.
class InsideFolder {
 public:
  explicit InsideFolder(const std::string& folder);
  ~InsideFolder();
  InsideFolder(const InsideFolder&) = delete;
  InsideFolder& operator=(const InsideFolder&) = delete;
  bool Entered() const { return entered_; }
  // The system's reason when the folder could not be entered.
  const std::string& Why() const { return why_; }

 private:
  std::filesystem::path previous_;
  bool entered_ = false;
  std::string why_;
};

// Where a world's problems are shown: in the world's folder, or, for a world
// just built, in the sources its files were built from.
struct ShownFolders {
  std::string world;                      // as the user named it
  std::string source = {};                // the source folder, for a built world
  std::set<std::string> fromSource = {};  // the files built from it, by relative path
};

struct WorldFacts {
  ShownFolders shown;
  std::vector<LoadedFile> files;  // by the world file's rank, the placement file last
  // The adventure's placement file, each entry as its loader read it, when
  // the world has one.
  std::vector<PlacementEntry> placements;
  // Whether a file was left unread for a link out of the folder, in a loop
  // or to nothing, and the paths of those links, each reported once.
  bool linkRefused = false;
  std::set<std::string> refusedAt;

  // All nine area files and the map info file opened: the game would start.
  bool MapComplete() const;
  const LoadedFile& Of(const WorldFile& file) const { return files[file.rank]; }
  bool HasPlacements() const { return Of(PlacementFile()).opened; }
  std::string Shown(const WorldFile& file) const;
  // Whether a record file's field was read, and where it stands (1:1 when not).
  bool FieldRead(const WorldFile& file, int field) const;
  DataPosition FieldAt(const WorldFile& file, int field) const;
  // The problem a value of the file rests on: the file's own, or the one
  // where reading stopped before `field`; kNoCause when the field holds what
  // the file says.
  int CauseOf(const WorldFile& file, int field = 0) const;
};

// Resets the game's state and loads the world in `shown.world` into it as the
// game would (the hero in the start area), and places the adventure's enemies
// as its mode would (the default placement without a file), noting every
// problem of the files themselves in the report. A folder without map_form/
// is no world: that one problem is noted and nothing is read. A file is read
// only when the links on its way stay inside the folder, and only when it is
// a regular file; one refused is noted and left unread. False, with a line in `err`
// saying why, when the folder cannot be entered. The working directory is
// the same afterwards.
bool LoadWorld(const ShownFolders& shown, WorldFacts& facts, Report& report, std::string& err);
