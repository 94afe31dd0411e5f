// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Checking the placements, the seams, the border and the hero's reach.
#include "worldtool/world_rules.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/device.h"
#include "console/shift_jis.h"
#include "world/boss_markers.h"
#include "world/world_grid.h"
#include "worldtool/placement_check.h"
#include "worldtool/reach.h"
#include "worldtool/tool_text.h"
#include "worldtool/world_geometry.h"

namespace {

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------
//
// What the hero can stand on, read from the grid the game loaded.

constexpr int kLastGateX = kAreaWidth - kGateColumns + 1;

bool Free(int area, int x, int y) { return IsFreeAreaCell(static_cast<int16_t>(area), x, y); }

// Whether the hero can stand with its left half at (x, y) on the area's own
// text: the column after them is the line break's blank, not floor drawn by
// the maker, so a lone blank there is no room for the two-column hero.
bool Standable(int area, int x, int y) {
  return x >= 0 && x + 1 <= kLastTextColumn && Free(area, x, y) && Free(area, x + 1, y);
}

// Whether the hero can stand on cell (x, y) with either half.
bool StandsOn(int area, int x, int y) { return Standable(area, x - 1, y) || Standable(area, x, y); }

uint8_t Cell(int area, int x, int y) {
  const auto k = static_cast<int16_t>(area);
  return WorldCell(AreaRowBase(k) + y, AreaColumnBase(k) + x);
}

// "columns 11 to 20" or "column 11"
std::string Span(const char* what, int first, int last) {
  if (first == last) return std::string(what) + " " + std::to_string(first);
  return std::string(what) + "s " + std::to_string(first) + " to " + std::to_string(last);
}

// ---------------------------------------------------------------------------
// The checker
// ---------------------------------------------------------------------------
//
// One pass over the loaded world: what is shown, the hero, the bosses and
// the gate, then the seams and the border with the gate open as the hero
// finds them, the hero's reach, and the adventure's placements.

class RuleChecker {
 public:
  RuleChecker(const WorldFacts& facts, Report& report, WorldReach* walked)
      : facts_(facts),
        report_(report),
        reach_(walked != nullptr ? *walked : own_),
        bothWalks_(walked != nullptr) {}

  // Answers whether the hero's reach was walked (into `walked`, when given).
  bool Run() {
    CheckShownTexts();
    CheckSymbols();
    const bool heroOk = CheckHero();
    const bool queenOk = CheckBoss("Queen", "her", gQueenPlacement, kQueen, kQueenFields);
    const bool kingOk = CheckBoss("King", "his", gKingPlacement, kKing, kKingFields);
    const bool gateOk = CheckGate();
    if (queenOk && kingOk && gQueenPlacement.area == gKingPlacement.area) {
      AtField(MapInfoFile(), kKingFields, Severity::kWarning,
              "the King shares area " + std::to_string(gKingPlacement.area) +
                  " with the Queen: entering it shows only the Queen's symbol");
    }
    // Seams and the border are looked at as the hero finds them once the gate
    // has opened; a gate that opens into rock shows up as a seam open on one side.
    bool walked = false;
    if (facts_.MapComplete()) {
      const std::vector<uint8_t> loaded(gWorldGrid, gWorldGrid + kWorldCells);
      if (gateOk) OpenGate();
      CheckSeams();
      CheckBorder();
      std::copy(loaded.begin(), loaded.end(), gWorldGrid);
      if (heroOk) {
        CheckReach(queenOk, kingOk);
        walked = true;
      }
    }
    if (facts_.HasPlacements()) {
      CheckPlacements(facts_, report_, walked ? &reach_.adventure : nullptr, reachCause_);
    }
    return walked;
  }

 private:
  // -------------------------------------------------------------------------
  // Where a finding goes: the file, line and column it is about
  // -------------------------------------------------------------------------

  int AtField(const WorldFile& file, int field, Severity severity, const std::string& message,
              int cause = kNoCause, CellMark mark = {}) {
    const DataPosition at = facts_.FieldAt(file, field);
    return report_.Add(file.rank, facts_.Shown(file), at.line, at.column, severity, message, cause,
                       mark);
  }

  // A problem of an area's cells follows from whatever spoiled the area file.
  int AtCell(int area, int x, int y, Severity severity, const std::string& message,
             int cause = kNoCause) {
    const WorldFile& file = AreaFile(area);
    if (cause == kNoCause) cause = AreaCause(area);
    return report_.Add(file.rank, facts_.Shown(file), y + 1, x + 1, severity, message, cause,
                       {area, x, y});
  }

  int AreaCause(int area) const {
    return area >= 1 && area <= kAreaCount ? facts_.CauseOf(AreaFile(area)) : kNoCause;
  }

  // The first of two causes there are.
  static int Either(int first, int second) { return first != kNoCause ? first : second; }

  bool PlacementRead(int firstField) const {
    for (int i = 0; i < 3; ++i) {
      if (!facts_.FieldRead(MapInfoFile(), firstField + i)) return false;
    }
    return true;
  }

  // -------------------------------------------------------------------------
  // What the screen shows
  // -------------------------------------------------------------------------

  // Names and symbols reach the screen as the file has them, in the status
  // rows, the battles and on the map: a control byte there is no character.
  void CheckShownText(const WorldFile& file, int field, const char* text) {
    if (!facts_.Of(file).opened || !facts_.FieldRead(file, field)) return;
    for (size_t i = 0; text[i] != '\0'; ++i) {
      const auto byte = static_cast<uint8_t>(text[i]);
      if (!IsControlByte(byte)) continue;
      const DataPosition at = facts_.FieldAt(file, field);
      report_.Error(file.rank, facts_.Shown(file), at.line, at.column + static_cast<int>(i),
                    "`" + FieldNames(file.kind)[field] + "` holds " + ControlName(byte) +
                        ", which the screen cannot show: names and symbols are shown as they "
                        "are");
      return;
    }
  }

  void CheckShownTexts() {
    CheckShownText(HeroFile(), 0, gHero.name);
    for (int kind = 0; kind < kEnemyKindCount; ++kind) {
      CheckShownText(EnemyFile(kind), 0, gEnemyTemplates[kind].name);
      CheckShownText(EnemyFile(kind), kEnemySymbolField, gEnemyTemplates[kind].symbol);
    }
    for (const WorldFile& file : WorldFiles()) {
      if (file.kind == WorldFileKind::kAbility)
        CheckShownText(file, 0, gAbilities[file.index].name);
    }
  }

  // Every enemy is drawn two columns wide and erased with two blanks.
  void CheckSymbols() {
    for (int kind = 0; kind < kEnemyKindCount; ++kind) {
      const WorldFile& file = EnemyFile(kind);
      if (!facts_.FieldRead(file, kEnemySymbolField)) continue;
      const size_t length = std::strlen(gEnemyTemplates[kind].symbol);
      if (length != kHeroWidth) {
        AtField(file, kEnemySymbolField, Severity::kWarning,
                "`symbol` is " + Counted(static_cast<int>(length), "column") +
                    " wide; enemies are drawn and erased two columns at a time");
      }
    }
  }

  // -------------------------------------------------------------------------
  // The hero, the bosses and the gate
  // -------------------------------------------------------------------------

  // A start that is not as the maker meant it (read wrong, or on a wall)
  // becomes the cause of everything the walk from it finds.
  bool CheckHero() {
    const WorldFile& file = HeroFile();
    if (!facts_.Of(file).opened) return false;
    const int x = gHero.x;
    const int y = gHero.y;
    const int read = Either(facts_.CauseOf(file, kHeroXField), facts_.CauseOf(file, kHeroYField));
    reachCause_ = read;
    bool ok = true;
    if (x > kLastHeroX) {
      AtField(file, kHeroXField, Severity::kError,
              "the hero starts outside the area: `x` is " + std::to_string(x) +
                  ", and the two-column hero needs 0 to 58 (counted from 0)");
      ok = false;
    }
    if (y > kLastRow) {
      AtField(file, kHeroYField, Severity::kError,
              "the hero starts outside the area: `y` is " + std::to_string(y) +
                  ", and rows are 0 to 19 (counted from 0)");
      ok = false;
    }
    if (!ok || !facts_.MapComplete()) return ok;
    for (int dx = 0; dx < kHeroWidth; ++dx) {
      if (!Free(kStartArea, x + dx, y)) {
        const int wall =
            AtField(file, kHeroXField, Severity::kError,
                    "the hero starts on a wall: " + DescribeCell(kStartArea, x + dx, y) + " at " +
                        CellPlace(kStartArea, x + dx, y),
                    Either(read, AreaCause(kStartArea)), {kStartArea, x + dx, y});
        reachCause_ = Either(reachCause_, wall);
        return true;  // still a place to walk from
      }
    }
    return true;
  }

  bool CheckBoss(const char* name, const char* pronoun, const Placement& p, int kind,
                 int firstField) {
    if (!PlacementRead(firstField)) return false;
    const WorldFile& info = MapInfoFile();
    const std::string who = std::string("the ") + name + "'s ";
    if (p.area < 1 || p.area > kAreaCount) {
      AtField(info, firstField, Severity::kError,
              who + "area is " + std::to_string(p.area) + "; areas are numbered 1 to 9");
      return false;
    }
    const int width = static_cast<int>(std::strlen(gEnemyTemplates[kind].symbol));
    const int cells = width > 0 ? width : 1;
    const int lastX = kAreaWidth - cells + 1;
    bool ok = true;
    if (p.x < 1 || p.x > lastX) {
      AtField(info, firstField + 1, Severity::kError,
              who + "x is " + std::to_string(p.x) + "; " + pronoun + " symbol, " +
                  Counted(cells, "column") + " wide, needs 1 to " + std::to_string(lastX) +
                  " (counted from 1)");
      ok = false;
    }
    if (p.y < 1 || p.y > kAreaHeight) {
      AtField(info, firstField + 2, Severity::kError,
              who + "y is " + std::to_string(p.y) + "; rows are 1 to 20 (counted from 1)");
      ok = false;
    }
    if (!ok || !facts_.Of(AreaFile(p.area)).opened) return ok;
    for (int dx = 0; dx < cells; ++dx) {
      const int x = p.x - 1 + dx;
      if (!Free(p.area, x, p.y - 1)) {
        AtField(info, firstField + 1, Severity::kError,
                who + "marker stands on a wall: " + DescribeCell(p.area, x, p.y - 1) + " at " +
                    CellPlace(p.area, x, p.y - 1),
                AreaCause(p.area), {p.area, x, p.y - 1});
        return false;
      }
    }
    return true;
  }

  bool CheckGate() {
    if (!PlacementRead(kGateFields)) return false;
    const WorldFile& info = MapInfoFile();
    const Placement& g = gGatePlacement;
    if (g.area < 1 || g.area > kAreaCount) {
      AtField(info, kGateFields, Severity::kError,
              "the gate's area is " + std::to_string(g.area) + "; areas are numbered 1 to 9");
      return false;
    }
    const int first = AreaColumnBase(g.area) + g.x - 1;
    const int last = first + kGateColumns - 1;
    if (first < 0 || last >= kWorldColumns) {
      AtField(info, kGateFields + 1, Severity::kError,
              std::string("the gate runs past the world's ") + (first < 0 ? "left" : "right") +
                  " edge: `gate x` is " + std::to_string(g.x) + ", and 1 to " +
                  std::to_string(kLastGateX) + " keeps it inside its area");
      return false;
    }
    if (g.x < 1 || g.x > kAreaWidth) {
      AtField(info, kGateFields + 1, Severity::kError,
              "the gate lies outside its area: `gate x` is " + std::to_string(g.x) +
                  ", and its area's columns are 1 to 60 (1 to 51 keeps the gate inside)");
      return false;
    }
    if (g.x > kLastGateX) {
      AtField(info, kGateFields + 1, Severity::kWarning,
              "the gate runs into area " + std::to_string(g.area + 1) + ": `gate x` " +
                  std::to_string(g.x) +
                  " puts its ten columns past column 60 (1 to 51 "
                  "keeps them inside)");
    }
    if (g.y != 1) {
      AtField(info, kGateFields + 2, Severity::kWarning,
              "`gate y` is " + std::to_string(g.y) +
                  ", but the gate always opens the top two rows of its area");
    }
    bool closed = false;
    for (int r = 0; r < kGateRows; ++r) {
      for (int c = first; c <= last; ++c) {
        if (!IsFreeCell(AreaRowBase(g.area) + r, c)) closed = true;
      }
    }
    if (!closed && facts_.Of(AreaFile(g.area)).opened) {
      AtField(info, kGateFields + 1, Severity::kWarning,
              "the gate's block is floor already: the gate bars nothing", AreaCause(g.area),
              {g.area, g.x - 1, 0});
    }
    return true;
  }

  // -------------------------------------------------------------------------
  // Seams and the border
  // -------------------------------------------------------------------------

  // One warning per run of rows or columns where the seam is open on one
  // side only, given on the open side.
  template <typename OpenAt>
  void SeamRuns(int count, OpenAt openAt, int area, int otherArea, bool rows, const char* why) {
    int i = 0;
    while (i < count) {
      bool here;
      bool there;
      openAt(i, here, there);
      if (here == there) {
        ++i;
        continue;
      }
      const int start = i;
      for (++i; i < count; ++i) {
        bool h;
        bool t;
        openAt(i, h, t);
        if (h != here || t != there) break;
      }
      const int openArea = here ? area : otherArea;
      const int closedArea = here ? otherArea : area;
      // The cells of an area file read wrong say nothing of its seams.
      if (Either(AreaCause(area), AreaCause(otherArea)) != kNoCause) continue;
      // The open side's first cell: the right edge position or the bottom row
      // of the first area, the left edge or the top row of the other.
      const int x = rows ? (here ? kHeroRightEdgeX : 0) : start;
      const int y = rows ? start : (here ? kLastRow : 0);
      AtCell(openArea, x, y, Severity::kWarning,
             "passage open on this side of the seam with area " + std::to_string(closedArea) +
                 " only (" + Span(rows ? "line" : "column", start + 1, i) + ")" +
                 (here ? why : ""));
    }
  }

  void CheckSeams() {
    for (int area = 1; area <= kAreaCount; ++area) {
      // The seam with the area to the right: the hero crosses it from its
      // right edge position (columns 57 and 58) onto columns 0 and 1.
      if (area % kAreasPerBand != 0) {
        const int right = area + 1;
        SeamRuns(
            kAreaHeight,
            [&](int y, bool& here, bool& there) {
              here = Standable(area, kHeroRightEdgeX, y);
              there = Standable(right, 0, y);
            },
            area, right, true, ": the hero can step onto the seam column there");
      }
      // The seam with the area below: the hero crosses it straight down.
      if (area + kAreasPerBand <= kAreaCount) {
        const int below = area + kAreasPerBand;
        SeamRuns(
            kLastTextColumn + 1,
            [&](int x, bool& here, bool& there) {
              here = StandsOn(area, x, kLastRow);
              there = StandsOn(below, x, 0);
            },
            area, below, false, "");
      }
    }
  }

  // One warning per run of floor the hero can stand on along an outer edge.
  template <typename OpenAt>
  void BorderRuns(int area, bool alongRow, int fixed, int count, OpenAt openAt) {
    if (AreaCause(area) != kNoCause) return;  // as for the seams
    int i = 0;
    while (i < count) {
      if (!openAt(i)) {
        ++i;
        continue;
      }
      const int start = i;
      while (i < count && openAt(i)) ++i;
      const int x = alongRow ? start : fixed;
      const int y = alongRow ? fixed : start;
      AtCell(area, x, y, Severity::kWarning,
             "floor on the world's edge (" + Span(alongRow ? "column" : "line", start + 1, i) +
                 "): no area continues it");
    }
  }

  // The outer border: where the hero could stand on the top row of the top
  // band, the bottom row of the bottom band, the left edge position of the
  // left areas and the right edge position of the right ones.
  void CheckBorder() {
    for (int area = 1; area <= kAreaCount; ++area) {
      for (int row : {0, kLastRow}) {
        const bool outer = row == 0 ? area <= kAreasPerBand : area > kAreaCount - kAreasPerBand;
        if (!outer) continue;
        BorderRuns(area, true, row, kLastTextColumn + 1,
                   [&](int x) { return StandsOn(area, x, row); });
      }
      if (area % kAreasPerBand == 1) {
        BorderRuns(area, false, 0, kAreaHeight, [&](int y) { return Standable(area, 0, y); });
      }
      if (area % kAreasPerBand == 0) {
        BorderRuns(area, false, kHeroRightEdgeX, kAreaHeight,
                   [&](int y) { return Standable(area, kHeroRightEdgeX, y); });
      }
    }
  }

  // -------------------------------------------------------------------------
  // The hero's reach
  // -------------------------------------------------------------------------

  bool BossReached(const HeroReach& reach, const Placement& p, int kind, uint8_t phase) const {
    bool entered = reach.entered[0][p.area] || (phase == kReachedOpen && reach.entered[1][p.area]);
    if (!entered) return false;
    const int width = static_cast<int>(std::strlen(gEnemyTemplates[kind].symbol));
    for (int dx = 0; dx < (width > 0 ? width : 1); ++dx) {
      if (HeroCovers(reach, p.area, p.x - 1 + dx, p.y - 1, phase)) return true;
    }
    return false;
  }

  // The plain game's reach gives warnings: a world may be made to be walked
  // about in. A world with the adventure's placements must be won, so there a
  // King the adventure cannot reach is an error.
  // Where the walk starts from a start read wrong or walled in, what it
  // cannot reach follows from that: the areas it never enters are then
  // folded into one note.
  void CheckReach(bool queenOk, bool kingOk) {
    WorldReach& reach = reach_;
    const bool adventure = facts_.HasPlacements();
    WalkWorld(reach.plain, adventure || bothWalks_ ? &reach.adventure : nullptr);
    const HeroReach& plain = reach.plain;
    for (int area = 1; area <= kAreaCount && reachCause_ == kNoCause; ++area) {
      reachCause_ = AreaCause(area);
    }
    const int cause = reachCause_;
    const CellMark queen = BossMark(gQueenPlacement);
    const CellMark king = BossMark(gKingPlacement);
    if (queenOk && !BossReached(plain, gQueenPlacement, kQueen, kReachedShut)) {
      AtField(MapInfoFile(), kQueenFields, Severity::kWarning,
              "the hero cannot reach the Queen from the start with the gate shut", cause, queen);
    }
    if (kingOk) {
      const bool unwinnable = adventure && !BossMet(reach.adventure, gKingPlacement);
      if (unwinnable) {
        AtField(MapInfoFile(), kKingFields, Severity::kError,
                std::string("the adventure cannot be finished: the hero cannot reach the King") +
                    (reach.adventure.gateOpens ? ", even once the Queen has fallen and the gate "
                                                 "is open"
                                               : ", and the gate never opens, since the Queen "
                                                 "cannot be reached"),
                cause, king);
      } else if (!BossReached(plain, gKingPlacement, kKing, kReachedOpen)) {
        AtField(MapInfoFile(), kKingFields, Severity::kWarning,
                plain.gateOpens ? "the hero cannot reach the King, even once the gate is open"
                                : "the hero cannot reach the King: the gate never opens",
                cause, king);
      } else if (BossReached(plain, gKingPlacement, kKing, kReachedShut)) {
        AtField(MapInfoFile(), kKingFields, Severity::kWarning,
                "the hero can reach the King with the gate shut: the gate bars nothing", cause,
                king);
      }
    }
    std::vector<int> unentered;
    for (int area = 1; area <= kAreaCount; ++area) {
      if (area == kStartArea || plain.entered[0][area] || plain.entered[1][area]) continue;
      if (HasStandingRoom(area)) unentered.push_back(area);
    }
    if (cause == kNoCause) {
      for (const int area : unentered) {
        AtCell(area, 0, 0, Severity::kWarning,
               "the hero can never enter this area, even once the gate is open");
      }
    } else if (!unentered.empty()) {
      std::string areas;
      for (size_t i = 0; i < unentered.size(); ++i) {
        if (i > 0) areas += i + 1 == unentered.size() ? " and " : ", ";
        areas += std::to_string(unentered[i]);
      }
      AtCell(unentered[0], 0, 0, Severity::kNote,
             std::string("the hero can never enter ") +
                 (unentered.size() == 1 ? "area " : "areas ") + areas +
                 ", even once the gate is open",
             cause);
    }
  }

  static CellMark BossMark(const Placement& p) {
    if (p.area < 1 || p.area > kAreaCount || p.x < 1 || p.x > kAreaWidth || p.y < 1 ||
        p.y > kAreaHeight) {
      return {};
    }
    return {p.area, p.x - 1, p.y - 1};
  }

  // In the adventure a boss stands whenever the hero is in its area, and a
  // battle begins where their two-column figures overlap.
  static bool BossMet(const HeroReach& reach, const Placement& p) {
    return HeroMeets(reach, p.area, p.x - 1, p.y - 1, kReachedOpen);
  }

  static bool HasStandingRoom(int area) {
    for (int y = 0; y < kAreaHeight; ++y) {
      for (int x = 0; x < kLastTextColumn; ++x) {
        if (Standable(area, x, y)) return true;
      }
    }
    return false;
  }

  const WorldFacts& facts_;
  Report& report_;
  WorldReach own_;
  WorldReach& reach_;
  bool bothWalks_;  // the caller keeps the walks, and wants the adventure's too
  // The problem every finding of the walk follows from, if any: a start read
  // wrong or on a wall, or an area file spoiled.
  int reachCause_ = kNoCause;
};

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

std::string CellPlace(int area, int x, int y) {
  return "line " + std::to_string(y + 1) + ", column " + std::to_string(x + 1) + " of area " +
         std::to_string(area);
}

std::string DescribeCell(int area, int x, int y) {
  const uint8_t byte = Cell(area, x, y);
  if (byte == kFreeCell) return "floor";
  // Find the character the cell belongs to, pairing bytes from the row's start.
  for (int c = 0; c < kAreaWidth; ++c) {
    const uint8_t lead = Cell(area, c, y);
    if (IsShiftJisLead(lead) && c + 1 < kAreaWidth && IsShiftJisTrail(Cell(area, c + 1, y))) {
      if (x == c || x == c + 1) {
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(Cell(area, c + 1, y))};
        char utf8[8];
        size_t used = 0;
        const size_t n = ConvertShiftJisToUtf8(bytes, sizeof bytes, utf8, sizeof utf8, &used);
        if (used == sizeof bytes) return "'" + std::string(utf8, n) + "'";
        break;
      }
      ++c;
    } else if (c == x) {
      break;
    }
  }
  if (byte > 0x20 && byte < 0x7F) return std::string("'") + static_cast<char>(byte) + "'";
  if (IsShiftJisKana(byte)) {
    const char kana = static_cast<char>(byte);
    char utf8[8];
    size_t used = 0;
    const size_t n = ConvertShiftJisToUtf8(&kana, 1, utf8, sizeof utf8, &used);
    if (used == 1) return "'" + std::string(utf8, n) + "'";
  }
  return "byte " + HexByte(byte);
}

bool CheckWorldRules(const WorldFacts& facts, Report& report, WorldReach* walked) {
  return RuleChecker(facts, report, walked).Run();
}
