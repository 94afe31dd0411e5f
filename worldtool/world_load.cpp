// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Loading a world's files and checking each on its own.
#include "worldtool/world_load.h"

#include <filesystem>
#include <system_error>

#include "adventure/adventure_state.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/shown_text.h"
#include "frame/game_state.h"
#include "world/map_files.h"
#include "world/world_grid.h"
#include "worldtool/area_text.h"
#include "worldtool/folder_files.h"
#include "worldtool/record_text.h"

namespace {

namespace fs = std::filesystem;

// The folder every world has: the game reads its areas from there.
constexpr char kMapFolder[] = "map_form";

const char* kAbilityNames[kAbilityCount] = {"SwordCut", "Flame", "BigRevolveSword", "HellFlame",
                                            "AbsoluteObedience"};

constexpr char kWorldFolder[] = "the world folder";

constexpr char kUtf8Message[] =
    "the file is UTF-8, but the game reads Shift_JIS: convert it "
    "(kingsgate-world build converts UTF-8 sources)";

// What the game does without the file, for the message that it is missing.
std::string WithoutIt(const WorldFile& file) {
  switch (file.kind) {
    case WorldFileKind::kArea:
    case WorldFileKind::kMapInfo:
      return "the game stops at start with its missing-file message";
    case WorldFileKind::kHero:
      return "the hero starts with no name and no stats, at column 0 of row 0";
    case WorldFileKind::kEnemy: {
      std::string left = kEnemyKindNames[file.index];
      for (int kind = file.index + 1; kind < kEnemyKindCount; ++kind) {
        left += std::string(kind + 1 == kEnemyKindCount ? " and " : ", ") + kEnemyKindNames[kind];
      }
      const char* markers = file.index <= kQueen
                                ? " (the Queen's and the King's markers show nothing)"
                                : " (the King's marker shows nothing)";
      return "the game stops loading enemies here, leaving " + left + " empty" + markers;
    }
    case WorldFileKind::kAbility: {
      std::string left = kAbilityNames[file.index];
      for (int i = file.index + 1; i < kAbilityCount; ++i) {
        left += std::string(i + 1 == kAbilityCount ? " and " : ", ") + kAbilityNames[i];
      }
      return "loading the abilities stops here, leaving " + left + " empty";
    }
    case WorldFileKind::kPlacements:
      return "the adventure places its default enemies instead";
  }
  return "";
}

bool Opens(const std::string& relative) {
  DataFile data;
  const bool opened = OpenDataFile(data, relative.c_str());
  CloseDataFile(data);
  return opened;
}

// Reads one file with its loader and answers whether it opened. The record
// loaders answer that themselves; a map file is tried first, since its loader
// would end the run on one that does not open.
bool LoadFile(const WorldFile& file, LoadedFile& loaded) {
  const char* path = file.relative.c_str();
  switch (file.kind) {
    case WorldFileKind::kArea: {
      if (!Opens(file.relative)) return false;
      char prefix[kMapPathSize];
      FormAreaPrefix(kFirstMap, prefix);
      LoadAreaFile(prefix, static_cast<int16_t>(file.index));
      return true;
    }
    case WorldFileKind::kMapInfo:
      if (!Opens(file.relative)) return false;
      LoadMapInfo(path, &loaded.log);
      return true;
    case WorldFileKind::kHero:
      return LoadHeroStatus(&loaded.log) == 1;
    case WorldFileKind::kEnemy:
      return LoadEnemyFile(gEnemyTemplates[file.index], path, &loaded.log) == 1;
    case WorldFileKind::kAbility:
      return LoadAbilityFile(gAbilities[file.index], path, &loaded.log) == 1;
    case WorldFileKind::kPlacements:
      break;
  }
  return false;
}

// Looks at the file before a loader opens it, as the loader will: a link
// out of the world's folder, in a loop or to nothing is refused and said
// (once for a linked folder several files are read through). Anything but a
// regular file (a FIFO, a device) never reaches the loader, which would open
// it; it is reported as a file that cannot be opened.
enum class Probe { kLoad, kNoFile, kRefusedLink };

Probe LookAt(FolderHandle folder, const WorldFile& file, WorldFacts& facts, Report& report) {
  BelowRefusal refusal;
  const FileHandle probe = OpenFileBelow(folder, file.relative.c_str(), true, refusal);
  if (probe != kNoFile) {
    CloseFileForReading(probe);
    return Probe::kLoad;
  }
  if (!IsRefusedLink(refusal)) {
    // Missing or unreadable, the loader says so as the game finds it; a
    // FIFO or a device is not opened at all.
    return refusal.problem == BelowProblem::kNotRegular ? Probe::kNoFile : Probe::kLoad;
  }
  facts.linkRefused = true;
  if (facts.refusedAt.insert(refusal.at).second) {
    report.Error(file.rank, facts.Shown(file), 1, 1,
                 RefusalText(refusal, facts.shown.world, file.relative, kWorldFolder));
  }
  return Probe::kRefusedLink;
}

void KeepPlacement(const PlacementEntry& entry, void* context) {
  static_cast<std::vector<PlacementEntry>*>(context)->push_back(entry);
}

// The adventure's placements, read by its own loader after the rest of the
// world. A world without the file is no fault (the adventure then places its
// default enemies); one that is there but cannot be read is noted. Its text
// beyond the entries is comments, which the loader skips in any encoding.
void LoadPlacements(FolderHandle folder, WorldFacts& facts, Report& report) {
  const WorldFile& file = PlacementFile();
  LoadedFile& loaded = facts.files[file.rank];
  const Probe probe = LookAt(folder, file, facts, report);
  loaded.opened = probe == Probe::kLoad && Opens(file.relative);
  std::error_code ec;
  const bool present = fs::exists(fs::symlink_status(file.relative, ec));
  if (present && !loaded.opened && probe != Probe::kRefusedLink) {
    report.Warning(file.rank, facts.Shown(file), 1, 1, "cannot be opened: " + WithoutIt(file));
  }
  facts.placements.clear();
  PlaceEnemies(loaded.opened ? KeepPlacement : nullptr, &facts.placements);
}

}  // namespace

InsideFolder::InsideFolder(const std::string& folder) {
  std::error_code ec;
  previous_ = fs::current_path(ec);
  if (!ec) fs::current_path(folder, ec);
  entered_ = !ec;
  if (ec) why_ = ec.message();
}

InsideFolder::~InsideFolder() {
  std::error_code ec;
  // Coming back can only fail if the old folder went away meanwhile; the
  // paths the tool goes on to use are then the user's concern.
  if (entered_) fs::current_path(previous_, ec);
}

std::string WorldFacts::Shown(const WorldFile& file) const {
  if (shown.fromSource.count(file.relative) != 0) return ShownPath(shown.source, file.relative);
  return ShownPath(shown.world, file.relative);
}

bool WorldFacts::MapComplete() const {
  for (const WorldFile& file : WorldFiles()) {
    const bool mapFile = file.kind == WorldFileKind::kArea || file.kind == WorldFileKind::kMapInfo;
    if (mapFile && !Of(file).opened) return false;
  }
  return true;
}

bool WorldFacts::FieldRead(const WorldFile& file, int field) const {
  const DataScanLog& log = Of(file).log;
  return field < log.count && log.scans[field].found;
}

int WorldFacts::CauseOf(const WorldFile& file, int field) const {
  const LoadedFile& loaded = Of(file);
  if (loaded.cause != kNoCause) return loaded.cause;
  return field >= loaded.lostFrom ? loaded.fieldsCause : kNoCause;
}

DataPosition WorldFacts::FieldAt(const WorldFile& file, int field) const {
  const DataScanLog& log = Of(file).log;
  if (field < log.count) return log.scans[field].where;
  return {1, 1};
}

bool LoadWorld(const ShownFolders& shown, WorldFacts& facts, Report& report, std::string& err) {
  facts.shown = shown;
  facts.files.assign(WorldFiles().size() + 1, LoadedFile{});
  InsideFolder inside(shown.world);
  char reason[kFileErrorSize] = "";
  HeldFolder folder;
  if (inside.Entered()) folder.Reset(OpenFolderForReading(".", reason));
  if (!folder.IsOpen()) {
    err += "kingsgate-world: cannot enter the folder " + ShowText(shown.world) + ": " +
           (inside.Entered() ? std::string(reason) : inside.Why()) + "\n";
    return false;
  }
  ResetGameState();
  std::error_code ec;
  if (!fs::is_directory(kMapFolder, ec)) {
    // Each of its files would be missing: one line says what is wrong.
    report.Error(0, ShowText(shown.world), 0, 0, "no world here (no map_form/)");
    return true;
  }
  for (const WorldFile& file : WorldFiles()) {
    LoadedFile& loaded = facts.files[file.rank];
    const std::string shown = facts.Shown(file);
    const Probe probe = LookAt(folder.Get(), file, facts, report);
    loaded.opened = probe == Probe::kLoad && LoadFile(file, loaded);
    if (probe == Probe::kRefusedLink) continue;  // said why already
    if (!loaded.opened) {
      loaded.cause = report.Error(file.rank, shown, 1, 1, "cannot be opened: " + WithoutIt(file));
      continue;
    }
    if (IsUtf8BeyondAscii(file.relative)) {
      loaded.cause = report.Error(file.rank, shown, 1, 1, kUtf8Message);
    }
    if (file.kind == WorldFileKind::kArea) {
      // A UTF-8 area is wrong on every line; the one message says why.
      if (loaded.cause == kNoCause) CheckAreaText(file, shown, report);
    } else {
      const RecordCut cut = CheckRecordScans(file, shown, loaded.log, report, loaded.cause);
      loaded.fieldsCause = cut.cause;
      loaded.lostFrom = cut.field;
    }
  }
  gHero.area = kStartArea;
  LoadPlacements(folder.Get(), facts, report);
  return true;
}
