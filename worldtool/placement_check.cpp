// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Checking the adventure's enemy and herb placements as its own loader read
// them.
#include "worldtool/placement_check.h"

#include <string>
#include <vector>

#include "adventure/adventure_rules.h"
#include "adventure/adventure_state.h"
#include "characters/hero.h"
#include "world/world_grid.h"
#include "worldtool/world_rules.h"

namespace {

// Turns the loader's verdict on each placement entry into report messages, and tests the entries
// that were placed against the hero's start, the bosses' markers, earlier entries and the hero's
// reach. Run first files the placed entries by slot, so that an overlap can be traced back to its
// line, then hands each entry to the check that fits it. Positions come from gAdventure, gHero and
// the boss placements rather than from the entries, so those globals must still hold the world
// that the facts describe. Messages go out through At, which adds the line, the column and the
// mark in the area.
constexpr int kKindField = 0;
constexpr int kAreaField = 1;
constexpr int kXField = 2;
constexpr int kYField = 3;
// The last x, counted from 1, that keeps a two-column figure in the window.
constexpr int kLastFigureX = kAreaWidth - 1;

// Indexed by the field constants above, so the order here must match theirs.
const char* kFieldNames[kPlacementFields] = {"kind", "area", "x", "y"};

// Made for a single Run. It keeps pointers to entries inside the facts, which must outlive it and
// stay unchanged meanwhile.
class PlacementChecker {
 public:
  PlacementChecker(const WorldFacts& facts, Report& report, const HeroReach* reach, int reachCause)
      : facts_(facts), report_(report), reach_(reach), reachCause_(reachCause) {}

  void Run() {
    // Both tables are filled before any check, since the overlap checks look up the entries of
    // lower slots whatever order the list has. Enemies and herbs are numbered apart, hence two
    // tables.
    for (const PlacementEntry& entry : facts_.placements) {
      if (entry.verdict != PlacementVerdict::kPlaced) continue;
      (entry.herb ? herbs_ : placed_)[entry.placed] = &entry;
    }
    for (const PlacementEntry& entry : facts_.placements) {
      if (entry.verdict != PlacementVerdict::kPlaced) {
        LeftOut(entry);
      } else if (entry.herb) {
        CheckHerb(entry);
      } else {
        CheckPlaced(entry);
      }
    }
    // Enemies out of reach of a start that is itself wrong: one note says
    // how many.
    if (!unreached_.empty()) {
      // The note stands at the first such enemy and speaks for the rest: with three collected, it
      // says \"the places of 3 enemies\" at the first one's x.
      const PlacementEntry& first = *unreached_[0];
      At(first, kXField, Severity::kNote,
         unreached_.size() == 1
             ? "the hero can never reach the place of the " + std::string(first.kind) +
                   ", even once the gate is open"
             : "the hero can never reach the places of " + std::to_string(unreached_.size()) +
                   " enemies, even once the gate is open",
         reachCause_);
    }
  }

 private:
  // A problem of one entry, marked at its place when it has one in an area;
  // one that rests on the area's cells follows from what spoiled the area.
  void At(const PlacementEntry& entry, int field, Severity severity, const std::string& message,
          int cause = kNoCause) {
    const WorldFile& file = PlacementFile();
    CellMark mark;
    const bool inside = entry.area >= 1 && entry.area <= kAreaCount && entry.x >= 1 &&
                        entry.x <= kAreaWidth && entry.y >= 1 && entry.y <= kAreaHeight;
    // Marks count from 0, entries from 1: x 60, y 20 becomes column 59, row 19. An entry cut short
    // gets no mark, because its later fields were not read.
    if (inside && entry.fields == kPlacementFields) mark = {entry.area, entry.x - 1, entry.y - 1};
    report_.Add(file.rank, facts_.Shown(file), entry.at[field].line, entry.at[field].column,
                severity, message, cause, mark);
  }

  // The problem already found in the area's own file, if there is one. The range test keeps
  // AreaFile to the areas 1 to 9.
  int AreaCause(int area) const {
    return area >= 1 && area <= kAreaCount ? facts_.CauseOf(AreaFile(area)) : kNoCause;
  }

  // Follows the verdict the loader gave and looks at the values again just to choose the field and
  // the words. Each refused entry gets one message, at the field that decided it.
  void LeftOut(const PlacementEntry& entry) {
    const std::string out = ": the entry is left out";
    const std::string kind = entry.kind;
    switch (entry.verdict) {
      case PlacementVerdict::kUnknownKind:
        // These two are pieces of the game but are placed by another file, so they get that answer
        // instead of being called an unknown kind.
        if (kind == "Queen" || kind == "King") {
          At(entry, kKindField, Severity::kError,
             "the " + kind + " stands where map_info/map1.txt puts " +
                 (kind == "Queen" ? "her" : "him") +
                 "; this file places Pawns, Knights, Bishops and Rooks" + out);
        } else {
          At(entry, kKindField, Severity::kError,
             "`" + ShownText(kind) +
                 "` names no kind the adventure places (Pawn, Knight, Bishop or Rook, or Herb "
                 "for a herb's place, written so)" +
                 out);
        }
        return;
      case PlacementVerdict::kNoArea:
        At(entry, kAreaField, Severity::kError,
           "the area is " + std::to_string(entry.area) + "; areas are numbered 1 to 9" + out);
        return;
      case PlacementVerdict::kOutsideWindow:
        // The last x is 59: at 60 the figure's second column would fall past the 60 columns of the
        // window. An entry with both x and y out of range is reported for x alone; when x is good,
        // the verdict leaves just y to blame.
        if (entry.x < 1 || entry.x > kLastFigureX) {
          At(entry, kXField, Severity::kError,
             "x is " + std::to_string(entry.x) + "; a two-column enemy needs 1 to " +
                 std::to_string(kLastFigureX) + " (counted from 1)" + out);
        } else {
          At(entry, kYField, Severity::kError,
             "y is " + std::to_string(entry.y) + "; rows are 1 to 20 (counted from 1)" + out);
        }
        return;
      case PlacementVerdict::kOnWall: {
        const int x = entry.x - 1;
        const int y = entry.y - 1;
        const auto area = static_cast<int16_t>(entry.area);
        // A figure covers columns x and x + 1, and the verdict says that one of them is a wall. If
        // the left one is free it must be the right: an entry with x 10 covers cells 9 and 10, and
        // a free cell 9 makes the message name cell 10.
        const int wall = IsFreeAreaCell(area, x, y) ? x + 1 : x;
        At(entry, kXField, Severity::kError,
           "the " + kind + " stands on a wall: " + DescribeCell(entry.area, wall, y) + " at " +
               CellPlace(entry.area, wall, y) + out,
           AreaCause(entry.area));
        return;
      }
      case PlacementVerdict::kKindFull:
        At(entry, kKindField, Severity::kError,
           "an eighth " + kind + ": at most seven of a kind stand, each with its own hit points" +
               out);
        return;
      case PlacementVerdict::kHerbsFull:
        At(entry, kKindField, Severity::kError,
           "herb place " + std::to_string(kMaxHerbPlaces + 1) + ": at most " +
               std::to_string(kMaxHerbPlaces) + " are named" + out);
        return;
      case PlacementVerdict::kCut: {
        // The count of fields read is also the index of the missing one: 2 means that kind and
        // area were read and `x` is due. A cut entry must have fewer than kPlacementFields, or
        // this index would run past the names.
        const std::string due = std::string("the entry's `") + kFieldNames[entry.fields] + "`";
        if (entry.fileEnded) {
          At(entry, entry.fields, Severity::kError, "the file ends before " + due + out);
        } else {
          At(entry, entry.fields, Severity::kError,
             "`" + ShownText(entry.stray) + "` is not a number, where " + due +
                 " is due: reading stops here, and this entry and every one after it are left "
                 "out");
        }
        return;
      }
      // Run sends no placed entry here. Naming the case instead of writing a default lets a
      // compiler warn when a verdict is added without a message.
      case PlacementVerdict::kPlaced:
        return;
    }
  }

  // A placed enemy where the hero meets it before a step, where a boss's
  // marker or another enemy stands, or where the hero never comes.
  void CheckPlaced(const PlacementEntry& entry) {
    // The checks below do not exclude one another, so one enemy can draw several warnings.
    const PlacedEnemy& enemy = gAdventure.enemies[entry.placed];
    const std::string who = std::string("the ") + entry.kind;
    // gHero's position is taken as the start, so he must not have moved before this check runs.
    if (enemy.area == kStartArea && Overlaps(enemy.homeX, enemy.homeY, gHero.x, gHero.y)) {
      At(entry, kXField, Severity::kWarning,
         who + " stands on the hero's start: a battle begins at the first key");
    }
    const struct {
      const char* name;
      const Placement& place;
    } bosses[] = {{"Queen", gQueenPlacement}, {"King", gKingPlacement}};
    for (const auto& boss : bosses) {
      // A boss's placement counts from 1 and an enemy's home from 0: a marker at x 30, y 5 is
      // compared as 29, 4.
      if (boss.place.area == enemy.area &&
          Overlaps(boss.place.x - 1, boss.place.y - 1, enemy.homeX, enemy.homeY)) {
        At(entry, kXField, Severity::kWarning,
           who + " stands on the " + boss.name + "'s marker: the hero meets it there first");
      }
    }
    // Looking at lower slots alone reports each overlap on the later enemy, not on both. With the
    // break, three enemies on one spot give two warnings, each naming the first.
    for (int i = 0; i < entry.placed; ++i) {
      const PlacedEnemy& other = gAdventure.enemies[i];
      if (other.area == enemy.area &&
          Overlaps(other.homeX, other.homeY, enemy.homeX, enemy.homeY)) {
        // Relies on the first pass of Run: each enemy in a lower slot must have its placed entry
        // in the table, or this pointer is null.
        At(entry, kXField, Severity::kWarning,
           who + " stands on the " + placed_[i]->kind + " of line " +
               std::to_string(placed_[i]->at[kKindField].line) + ": the two start as one");
        break;
      }
    }
    if (reach_ != nullptr &&
        !HeroMeets(*reach_, enemy.area, enemy.homeX, enemy.homeY, kReachedOpen)) {
      // With a wrong start many enemies may be out of reach for that one reason, so they are
      // collected for the single note at the end of Run.
      if (reachCause_ != kNoCause) {
        unreached_.push_back(&entry);
      } else {
        At(entry, kXField, Severity::kWarning,
           "the hero can never reach the place of " + who + ", even once the gate is open");
      }
    }
  }

  // A herb's place on the hero's start, under a boss's marker, on another
  // herb's place, or where the hero never comes.
  void CheckHerb(const PlacementEntry& entry) {
    // A herb's place counts from 0, as an enemy's home does, so just the bosses' placements need
    // the step down by 1.
    const HerbPlace& herb = gAdventure.herbPlaces[entry.placed];
    if (herb.area == kStartArea && Overlaps(herb.x, herb.y, gHero.x, gHero.y)) {
      At(entry, kXField, Severity::kWarning,
         "the Herb lies on the hero's start: he picks it up only once he steps back onto it");
    }
    const struct {
      const char* name;
      const Placement& place;
    } bosses[] = {{"Queen", gQueenPlacement}, {"King", gKingPlacement}};
    for (const auto& boss : bosses) {
      if (boss.place.area == herb.area &&
          Overlaps(boss.place.x - 1, boss.place.y - 1, herb.x, herb.y)) {
        At(entry, kXField, Severity::kWarning,
           std::string("the Herb lies under the ") + boss.name +
               "'s marker: the battle comes before it");
      }
    }
    // Here the slots are those of herbPlaces, so the earlier line must be looked up in herbs_ and
    // not in placed_.
    for (int i = 0; i < entry.placed; ++i) {
      const HerbPlace& other = gAdventure.herbPlaces[i];
      if (other.area == herb.area && Overlaps(other.x, other.y, herb.x, herb.y)) {
        At(entry, kXField, Severity::kWarning,
           "the Herb lies on the Herb of line " + std::to_string(herbs_[i]->at[kKindField].line) +
               ": one place is named twice");
        break;
      }
    }
    if (reach_ != nullptr && !HeroMeets(*reach_, herb.area, herb.x, herb.y, kReachedOpen)) {
      At(entry, kXField, Severity::kWarning,
         "the hero can never reach the Herb's place, even once the gate is open");
    }
  }

  const WorldFacts& facts_;
  Report& report_;
  const HeroReach* reach_;
  int reachCause_;
  std::vector<const PlacementEntry*> unreached_;          // when the start itself is wrong
  const PlacementEntry* placed_[kMaxPlacedEnemies] = {};  // by index in gAdventure.enemies
  const PlacementEntry* herbs_[kMaxHerbPlaces] = {};      // by index in gAdventure.herbPlaces
};

}  // namespace

// A null adventureReach skips the reach checks and leaves the others running. A reachCause other
// than kNoCause says that the start itself is wrong, and turns the enemies' separate reach
// warnings into one note tied to that cause.
void CheckPlacements(const WorldFacts& facts, Report& report, const HeroReach* adventureReach,
                     int reachCause) {
  PlacementChecker(facts, report, adventureReach, reachCause).Run();
}
