// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Drawing a world as SVG.
#include "worldtool/world_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "adventure/adventure_state.h"
#include "adventure/adventure_view.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/device.h"
#include "console/shift_jis.h"
#include "console/shown_text.h"
#include "world/boss_markers.h"
#include "world/world_grid.h"
#include "worldtool/report.h"
#include "worldtool/svg.h"
#include "worldtool/tool_text.h"
#include "worldtool/world_check.h"
#include "worldtool/world_geometry.h"
#include "worldtool/world_rules.h"

namespace {

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------
//
// One console column is 8 by 16 pixels, the shape of a terminal's cell, so a
// double-byte character fills a square as it does on screen.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kMargin = 16;
constexpr int kTitleHeight = 32;
constexpr int kWorldLeft = kMargin;
constexpr int kWorldTop = kMargin + kTitleHeight;
constexpr int kWorldWidth = kWorldColumns * kCellWidth;
constexpr int kWorldHeight = kWorldRows * kCellHeight;
constexpr int kPictureWidth = kWorldWidth + 2 * kMargin;
constexpr int kLegendTop = kWorldTop + kWorldHeight + kMargin;

// The legend's labels are set in a monospaced font, whose characters are at
// most this wide at its size (0.6 em of 13 pixels), so each entry's width is
// known and the entries wrap onto new rows before the picture's edge.
constexpr int kLegendCharWidth = 8;
constexpr int kSwatchSize = 16;
constexpr int kSwatchGap = 6;  // from the swatch to its label
constexpr int kEntryGap = 24;  // from a label to the next swatch
constexpr int kLegendRowHeight = 24;

constexpr char kFontStack[] =
    "'Noto Sans CJK JP','Noto Sans JP','Source Han Sans JP','IPAexGothic','IPAGothic',"
    "'TakaoGothic','VL Gothic','Hiragino Sans','Yu Gothic','Meiryo','MS Gothic',sans-serif";

constexpr char kStyle[] =
    ".floor{fill:#efe9d8}.wall{fill:#4b5563}.fault{fill:#dc2626}"
    ".glyph{fill:#f3f4f6;font-size:14px;text-anchor:middle;dominant-baseline:central}"
    ".shut{fill:#16a34a;fill-opacity:.35}.open{fill:#2563eb;fill-opacity:.35}"
    ".missing{fill:#9ca3af}"
    ".area{fill:none;stroke:#1e3a8a;stroke-width:2}"
    ".tag{fill:#1e3a8a;fill-opacity:.85}"
    ".tagtext{fill:#fff;font-size:12px;font-weight:bold;text-anchor:middle;"
    "dominant-baseline:central}"
    ".label{font-size:13px;font-weight:bold;paint-order:stroke;stroke:#fff;stroke-width:3px;"
    "dominant-baseline:central}"
    ".hero{fill:#f97316;stroke:#fff;stroke-width:1.5}"
    ".queen{fill:#db2777}.king{fill:#ca8a04}"
    ".gate{fill:none;stroke:#dc2626;stroke-width:2.5;stroke-dasharray:5 3}"
    ".enemy{fill:#7c3aed}"
    ".title{font-size:18px;font-weight:bold;fill:#111827}"
    ".legend{font-size:13px;fill:#111827;dominant-baseline:central;"
    "font-family:'DejaVu Sans Mono','Liberation Mono','Noto Sans Mono',monospace}";

// What the adventure's picture draws beside the plain one's.
constexpr char kAdventureStyle[] = ".herb{fill:#15803d}";

int CellX(int column) { return kWorldLeft + column * kCellWidth; }
int CellY(int row) { return kWorldTop + row * kCellHeight; }

// ---------------------------------------------------------------------------
// Characters
// ---------------------------------------------------------------------------
//
// Each distinct Shift_JIS character is converted to UTF-8 once.
class Glyphs {
 public:
  // The character's UTF-8 text, or empty when it has none (a broken byte).
  const std::string& Of(const uint8_t* bytes, int count) {
    const int key = count == 2 ? (bytes[0] << 8 | bytes[1]) : bytes[0];
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    char utf8[8];
    size_t used = 0;
    const size_t n = ConvertShiftJisToUtf8(reinterpret_cast<const char*>(bytes),
                                           static_cast<size_t>(count), utf8, sizeof utf8, &used);
    std::string text = used == static_cast<size_t>(count) ? std::string(utf8, n) : "";
    return cache_.emplace(key, text).first->second;
  }

 private:
  std::map<int, std::string> cache_;
};

bool IsVisibleSingle(uint8_t byte) { return (byte > 0x20 && byte < 0x7F) || IsShiftJisKana(byte); }

// ---------------------------------------------------------------------------
// The picture
// ---------------------------------------------------------------------------

// One entry of the legend: its swatch, drawn at the entry's place, and its label.
struct LegendEntry {
  std::string (*swatch)(int x, int y);
  std::string label;
};

std::string SquareSwatch(int x, int y, const char* cls) {
  return SvgRect(x, y, kSwatchSize, kSwatchSize, cls);
}

class Picture {
 public:
  Picture(const WorldFacts& facts, const MapOptions& options, const HeroReach* reach)
      : facts_(facts), options_(options), reach_(reach) {}

  std::string Draw() {
    const std::vector<LegendEntry> legend = Legend();
    const int legendRows = LayOutLegend(legend, nullptr);
    const int height = kLegendTop + legendRows * kLegendRowHeight + kMargin;
    const std::string title =
        std::string(options_.adventure ? "Kingsgate adventure: " : "Kingsgate world: ") +
        facts_.shown.world;
    const std::string style = std::string(kStyle) + (options_.adventure ? kAdventureStyle : "");
    svg_ = SvgStart(kPictureWidth, height, title, style, kFontStack);
    svg_ += SvgText(kWorldLeft, kMargin + kTitleHeight / 2, "title", title);
    svg_ += SvgRect(kWorldLeft, kWorldTop, kWorldWidth, kWorldHeight, "floor");
    DrawWalls();
    DrawCharacters();
    DrawMissingAreas();
    if (reach_ != nullptr) DrawReach();
    DrawAreas();
    DrawGate();
    if (options_.adventure) {
      DrawHerbs();
      DrawEnemies();
    }
    DrawBoss("Queen", gQueenPlacement, kQueen, "queen");
    DrawBoss("King", gKingPlacement, kKing, "king");
    DrawHero();
    LayOutLegend(legend, &svg_);
    svg_ += SvgEnd();
    return svg_;
  }

 private:
  // Walls as one rectangle per run of cells along a world row; bytes no
  // screen shows as they are (control bytes, broken characters) in red.
  void DrawWalls() {
    for (int row = 0; row < kWorldRows; ++row) {
      for (int column = 0; column < kWorldColumns;) {
        if (IsFreeCell(row, column)) {
          ++column;
          continue;
        }
        const int start = column;
        while (column < kWorldColumns && !IsFreeCell(row, column)) ++column;
        svg_ +=
            SvgRect(CellX(start), CellY(row), (column - start) * kCellWidth, kCellHeight, "wall");
      }
    }
  }

  // The characters of a world row as one text element with a place for each,
  // pairing double-byte characters within each area as its file gave them.
  void DrawCharacters() {
    for (int row = 0; row < kWorldRows; ++row) {
      std::string xs;
      std::string text;
      for (int column = 0; column < kWorldColumns;) {
        const uint8_t byte = WorldCell(row, column);
        const bool areaEnd = (column + 1) % kAreaWidth == 0;
        if (IsShiftJisLead(byte) && !areaEnd && IsShiftJisTrail(WorldCell(row, column + 1))) {
          const uint8_t pair[2] = {byte, WorldCell(row, column + 1)};
          const std::string& glyph = glyphs_.Of(pair, 2);
          if (glyph.empty()) {
            Fault(row, column, 2);
          } else {
            Place(xs, text, CellX(column) + kCellWidth, glyph);
          }
          column += 2;
          continue;
        }
        if (IsVisibleSingle(byte)) {
          const std::string& glyph = glyphs_.Of(&byte, 1);
          if (!glyph.empty()) Place(xs, text, CellX(column) + kCellWidth / 2, glyph);
        } else if (byte != kFreeCell) {
          Fault(row, column, 1);
        }
        ++column;
      }
      if (!text.empty()) svg_ += SvgPlacedText(xs, CellY(row) + kCellHeight / 2, "glyph", text);
    }
  }

  static void Place(std::string& xs, std::string& text, int x, const std::string& glyph) {
    if (!xs.empty()) xs += ' ';
    xs += std::to_string(x);
    text += glyph;
  }

  void Fault(int row, int column, int width) {
    svg_ += SvgRect(CellX(column), CellY(row), width * kCellWidth, kCellHeight, "fault");
  }

  void DrawMissingAreas() {
    for (int area = 1; area <= kAreaCount; ++area) {
      if (facts_.Of(AreaFile(area)).opened) continue;
      const auto k = static_cast<int16_t>(area);
      const int x = CellX(AreaColumnBase(k));
      const int y = CellY(AreaRowBase(k));
      svg_ += SvgRect(x, y, kAreaWidth * kCellWidth, kAreaHeight * kCellHeight, "missing");
      svg_ += SvgText(x + kAreaWidth * kCellWidth / 2 - 60, y + kAreaHeight * kCellHeight / 2,
                      "label", "file missing");
    }
  }

  // Each cell the hero covers somewhere it can stand, by the phase it first
  // got there, as runs along world rows.
  void DrawReach() {
    for (int row = 0; row < kWorldRows; ++row) {
      int column = 0;
      while (column < kWorldColumns) {
        const uint8_t phase = CellPhase(row, column);
        if (phase == kUnreached) {
          ++column;
          continue;
        }
        const int start = column;
        while (column < kWorldColumns && CellPhase(row, column) == phase) ++column;
        svg_ += SvgRect(CellX(start), CellY(row), (column - start) * kCellWidth, kCellHeight,
                        phase == kReachedShut ? "shut" : "open");
      }
    }
  }

  uint8_t CellPhase(int row, int column) const {
    const int area = (row / kAreaHeight) * kAreasPerBand + column / kAreaWidth + 1;
    const int x = column % kAreaWidth;
    const int y = row % kAreaHeight;
    if (HeroCovers(*reach_, area, x, y, kReachedShut)) return kReachedShut;
    if (HeroCovers(*reach_, area, x, y, kReachedOpen)) return kReachedOpen;
    return kUnreached;
  }

  void DrawAreas() {
    for (int area = 1; area <= kAreaCount; ++area) {
      const auto k = static_cast<int16_t>(area);
      const int x = CellX(AreaColumnBase(k));
      const int y = CellY(AreaRowBase(k));
      svg_ += SvgRect(x, y, kAreaWidth * kCellWidth, kAreaHeight * kCellHeight, "area");
      svg_ += "<rect x=\"" + std::to_string(x + 4) + "\" y=\"" + std::to_string(y + 4) +
              "\" width=\"20\" height=\"18\" rx=\"4\" class=\"tag\"/>\n";
      svg_ += SvgText(x + 14, y + 13, "tagtext", std::to_string(area));
    }
  }

  static bool InArea(const Placement& p, int width) {
    return p.area >= 1 && p.area <= kAreaCount && p.x >= 1 && p.x - 1 + width <= kAreaWidth &&
           p.y >= 1 && p.y <= kAreaHeight;
  }

  // The gate's block, dashed, as the placement puts it (its y has no effect).
  void DrawGate() {
    const Placement& g = gGatePlacement;
    if (g.area < 1 || g.area > kAreaCount) return;
    const int first = AreaColumnBase(g.area) + g.x - 1;
    const int row = AreaRowBase(g.area);
    const int x = CellX(first);
    const int y = CellY(row);
    svg_ += SvgRect(x, y, kGateColumns * kCellWidth, kGateRows * kCellHeight, "gate");
    svg_ += SvgText(x + kGateColumns * kCellWidth + 4, y + kCellHeight, "label", "gate", "#dc2626");
  }

  // A symbol's text as the screen shows it: one double-byte character, or
  // its bytes one by one.
  std::string SymbolGlyph(const char* symbol) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(symbol);
    const size_t length = std::strlen(symbol);
    if (length == 2 && IsShiftJisLead(bytes[0])) return glyphs_.Of(bytes, 2);
    std::string glyph;
    for (size_t i = 0; i < length; ++i) glyph += glyphs_.Of(bytes + i, 1);
    return glyph;
  }

  // A figure's symbol on its own colour at window position (x, y) of the
  // area, counted from 0.
  void DrawFigure(int area, int x, int y, int width, const char* symbol, const char* cls) {
    const auto k = static_cast<int16_t>(area);
    const int left = CellX(AreaColumnBase(k) + x);
    const int top = CellY(AreaRowBase(k) + y);
    svg_ += SvgRect(left - 2, top - 2, width * kCellWidth + 4, kCellHeight + 4, cls);
    const std::string glyph = SymbolGlyph(symbol);
    if (!glyph.empty()) {
      svg_ += SvgText(left + width * kCellWidth / 2, top + kCellHeight / 2, "glyph", glyph);
    }
  }

  // The boss's symbol at its marker, its name beside it.
  void DrawBoss(const char* name, const Placement& p, int kind, const char* cls) {
    const char* symbol = gEnemyTemplates[kind].symbol;
    const int width = std::max(1, static_cast<int>(std::strlen(symbol)));
    if (!InArea(p, width)) return;
    DrawFigure(p.area, p.x - 1, p.y - 1, width, symbol, cls);
    const int x = CellX(AreaColumnBase(p.area) + p.x - 1 + width) + 5;
    const int y = CellY(AreaRowBase(p.area) + p.y - 1) + kCellHeight / 2;
    svg_ += SvgText(x, y, std::string("label ") + cls, name);
  }

  // The adventure's enemies at their homes, each two columns wide as the
  // adventure draws and meets them.
  void DrawEnemies() {
    for (int i = 0; i < gAdventure.enemyCount; ++i) {
      const PlacedEnemy& enemy = gAdventure.enemies[i];
      DrawFigure(enemy.area, enemy.homeX, enemy.homeY, kHeroWidth, enemy.walker.symbol, "enemy");
    }
  }

  // The places herbs may lie, two columns wide as the adventure draws them:
  // which of them hold one is a run's.
  void DrawHerbs() {
    for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
      const HerbPlace& herb = gAdventure.herbPlaces[i];
      DrawFigure(herb.area, herb.x, herb.y, kHeroWidth, kHerbGlyph, "herb");
    }
  }

  void DrawHero() {
    if (gHero.x > kAreaWidth - kHeroWidth || gHero.y >= kAreaHeight) return;
    const int column = AreaColumnBase(kStartArea) + gHero.x;
    const int row = AreaRowBase(kStartArea) + gHero.y;
    const int cx = CellX(column) + kCellWidth;
    const int cy = CellY(row) + kCellHeight / 2;
    svg_ += SvgCircle(cx, cy, 7, "hero");
    svg_ += SvgText(cx + 11, cy, "label", "start", "#c2410c");
  }

  std::vector<LegendEntry> Legend() const {
    std::vector<LegendEntry> entries = {
        {[](int x, int y) { return SquareSwatch(x, y, "floor"); }, "floor"},
        {[](int x, int y) { return SquareSwatch(x, y, "wall"); }, "wall"},
        {[](int x, int y) { return SquareSwatch(x, y, "fault"); }, "unreadable byte"},
        {[](int x, int y) { return SvgCircle(x + 8, y + 8, 7, "hero"); }, "hero's start"},
        {[](int x, int y) { return SquareSwatch(x, y, "queen"); }, "Queen"},
        {[](int x, int y) { return SquareSwatch(x, y, "king"); }, "King"},
    };
    if (options_.adventure) {
      entries.push_back({[](int x, int y) { return SquareSwatch(x, y, "enemy"); }, "enemy"});
      entries.push_back({[](int x, int y) { return SquareSwatch(x, y, "herb"); },
                         "herb's place (half of an area's hold one in a run)"});
    }
    entries.push_back({[](int x, int y) { return SvgRect(x + 1, y + 1, 14, 14, "gate"); },
                       options_.adventure ? "gate (opens when the Queen falls)"
                                          : "gate (opens when the hero enters a boss's area)"});
    if (reach_ != nullptr) {
      entries.push_back(
          {[](int x, int y) { return SquareSwatch(x, y, "floor") + SquareSwatch(x, y, "shut"); },
           "reached, gate shut"});
      entries.push_back(
          {[](int x, int y) { return SquareSwatch(x, y, "floor") + SquareSwatch(x, y, "open"); },
           "reached once it opens"});
    }
    return entries;
  }

  // Puts the entries in rows that end before the right margin; draws them
  // into `svg` when it is given. Answers the number of rows.
  static int LayOutLegend(const std::vector<LegendEntry>& entries, std::string* svg) {
    const int right = kPictureWidth - kMargin;
    int x = kWorldLeft;
    int row = 0;
    for (const LegendEntry& entry : entries) {
      const int width =
          kSwatchSize + kSwatchGap + kLegendCharWidth * static_cast<int>(entry.label.size());
      if (x > kWorldLeft && x + width > right) {
        x = kWorldLeft;
        ++row;
      }
      const int y = kLegendTop + row * kLegendRowHeight;
      if (svg != nullptr) {
        *svg += entry.swatch(x, y);
        *svg += SvgText(x + kSwatchSize + kSwatchGap, y + kSwatchSize / 2, "legend", entry.label);
      }
      x += width + kEntryGap;
    }
    return row + 1;
  }

  const WorldFacts& facts_;
  const MapOptions& options_;
  const HeroReach* reach_;
  Glyphs glyphs_;
  std::string svg_;
};

}  // namespace

std::string DrawWorldSvg(const WorldFacts& facts, const MapOptions& options,
                         const HeroReach* reach) {
  return Picture(facts, options, reach).Draw();
}

int RunMap(const std::string& folder, const MapOptions& options, std::string& out,
           std::string& err) {
  Report report;
  WorldFacts facts;
  if (!LoadWorld({folder}, facts, report, err)) return kExitUsage;
  WorldReach walked;
  bool canWalk = CheckWorldRules(facts, report, &walked);
  if (report.Errors() > 0) {
    const int errors = report.Errors();
    err += "kingsgate-world: " + ShowText(folder) + " has " + Counted(errors, "error") +
           " (see kingsgate-world check); it is drawn as the game would load it\n";
  }
  if (options.reach && !canWalk) {
    err +=
        "kingsgate-world: the hero's walk needs all map files and a start inside the "
        "area; drawn without it\n";
  }
  const HeroReach* reach = nullptr;
  if (options.reach && canWalk) reach = options.adventure ? &walked.adventure : &walked.plain;
  const std::string svg = DrawWorldSvg(facts, options, reach);
  if (options.output.empty() || options.output == "-") {
    out += svg;
    return kExitClean;
  }
  // A new file renamed into place: a link at the path is replaced, not
  // written through, and the old picture stays whole until the new one is.
  char reason[kFileErrorSize];
  if (!WriteFileAtomically(options.output.c_str(), svg.data(), svg.size(), reason)) {
    err += "kingsgate-world: cannot write " + ShowText(options.output) + ": " + reason + "\n";
    return kExitUsage;
  }
  return kExitClean;
}
