// Drawing a world as SVG.
#include "worldtool/world_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/device.h"
#include "console/shift_jis.h"
#include "world/boss_markers.h"
#include "world/world_grid.h"
#include "worldtool/report.h"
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
constexpr int kLegendHeight = 56;
constexpr int kWorldLeft = kMargin;
constexpr int kWorldTop = kMargin + kTitleHeight;
constexpr int kWorldWidth = kWorldColumns * kCellWidth;
constexpr int kWorldHeight = kWorldRows * kCellHeight;
constexpr int kPictureWidth = kWorldWidth + 2 * kMargin;
constexpr int kPictureHeight = kWorldTop + kWorldHeight + kMargin + kLegendHeight;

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
    ".title{font-size:18px;font-weight:bold;fill:#111827}"
    ".legend{font-size:13px;fill:#111827;dominant-baseline:central}";

int CellX(int column) { return kWorldLeft + column * kCellWidth; }
int CellY(int row) { return kWorldTop + row * kCellHeight; }

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Rect(int x, int y, int width, int height, const char* cls) {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" class=\"" + cls +
         "\"/>\n";
}

std::string Text(int x, int y, const char* cls, const std::string& text) {
  return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" class=\"" + cls +
         "\">" + Escaped(text) + "</text>\n";
}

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

class Picture {
 public:
  Picture(const WorldFacts& facts, const HeroReach* reach) : facts_(facts), reach_(reach) {}

  std::string Draw() {
    svg_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kPictureWidth) +
            "\" height=\"" + std::to_string(kPictureHeight) + "\" viewBox=\"0 0 " +
            std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) +
            "\" font-family=\"" + kFontStack + "\">\n";
    const std::string title = "Kingsgate world: " + facts_.folder;
    svg_ += "<title>" + Escaped(title) + "</title>\n";
    svg_ += std::string("<style>") + kStyle + "</style>\n";
    svg_ += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    svg_ += Text(kWorldLeft, kMargin + kTitleHeight / 2, "title", title);
    svg_ += Rect(kWorldLeft, kWorldTop, kWorldWidth, kWorldHeight, "floor");
    DrawWalls();
    DrawCharacters();
    DrawMissingAreas();
    if (reach_ != nullptr) DrawReach();
    DrawAreas();
    DrawGate();
    DrawBoss("Queen", gQueenPlacement, kQueen, "queen");
    DrawBoss("King", gKingPlacement, kKing, "king");
    DrawHero();
    DrawLegend();
    svg_ += "</svg>\n";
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
        svg_ += Rect(CellX(start), CellY(row), (column - start) * kCellWidth, kCellHeight, "wall");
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
      if (!text.empty()) {
        svg_ += "<text x=\"" + xs + "\" y=\"" + std::to_string(CellY(row) + kCellHeight / 2) +
                "\" class=\"glyph\">" + Escaped(text) + "</text>\n";
      }
    }
  }

  static void Place(std::string& xs, std::string& text, int x, const std::string& glyph) {
    if (!xs.empty()) xs += ' ';
    xs += std::to_string(x);
    text += glyph;
  }

  void Fault(int row, int column, int width) {
    svg_ += Rect(CellX(column), CellY(row), width * kCellWidth, kCellHeight, "fault");
  }

  void DrawMissingAreas() {
    for (int area = 1; area <= kAreaCount; ++area) {
      if (facts_.Of(AreaFile(area)).opened) continue;
      const auto k = static_cast<int16_t>(area);
      const int x = CellX(AreaColumnBase(k));
      const int y = CellY(AreaRowBase(k));
      svg_ += Rect(x, y, kAreaWidth * kCellWidth, kAreaHeight * kCellHeight, "missing");
      svg_ += Text(x + kAreaWidth * kCellWidth / 2 - 60, y + kAreaHeight * kCellHeight / 2, "label",
                   "file missing");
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
        svg_ += Rect(CellX(start), CellY(row), (column - start) * kCellWidth, kCellHeight,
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
      svg_ += Rect(x, y, kAreaWidth * kCellWidth, kAreaHeight * kCellHeight, "area");
      svg_ += "<rect x=\"" + std::to_string(x + 4) + "\" y=\"" + std::to_string(y + 4) +
              "\" width=\"20\" height=\"18\" rx=\"4\" class=\"tag\"/>\n";
      svg_ += Text(x + 14, y + 13, "tagtext", std::to_string(area));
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
    svg_ += Rect(x, y, kGateColumns * kCellWidth, kGateRows * kCellHeight, "gate");
    svg_ += "<text x=\"" + std::to_string(x + kGateColumns * kCellWidth + 4) + "\" y=\"" +
            std::to_string(y + kCellHeight) + "\" class=\"label\" fill=\"#dc2626\">gate</text>\n";
  }

  // The boss's symbol on its own colour at its marker, its name beside it.
  void DrawBoss(const char* name, const Placement& p, int kind, const char* cls) {
    const char* symbol = gEnemyTemplates[kind].symbol;
    const int width = std::max(1, static_cast<int>(std::strlen(symbol)));
    if (!InArea(p, width)) return;
    const int column = AreaColumnBase(p.area) + p.x - 1;
    const int row = AreaRowBase(p.area) + p.y - 1;
    const int x = CellX(column);
    const int y = CellY(row);
    svg_ += Rect(x - 2, y - 2, width * kCellWidth + 4, kCellHeight + 4, cls);
    const auto* bytes = reinterpret_cast<const uint8_t*>(symbol);
    const size_t length = std::strlen(symbol);
    std::string glyph;
    if (length == 2 && IsShiftJisLead(bytes[0])) {
      glyph = glyphs_.Of(bytes, 2);
    } else {
      for (size_t i = 0; i < length; ++i) glyph += glyphs_.Of(bytes + i, 1);
    }
    if (!glyph.empty()) {
      svg_ += Text(x + width * kCellWidth / 2, y + kCellHeight / 2, "glyph", glyph);
    }
    svg_ += "<text x=\"" + std::to_string(x + width * kCellWidth + 5) + "\" y=\"" +
            std::to_string(y + kCellHeight / 2) + "\" class=\"label " + cls + "\">" + name +
            "</text>\n";
  }

  void DrawHero() {
    if (gHero.x > kAreaWidth - kHeroWidth || gHero.y >= kAreaHeight) return;
    const int column = AreaColumnBase(kStartArea) + gHero.x;
    const int row = AreaRowBase(kStartArea) + gHero.y;
    const int cx = CellX(column) + kCellWidth;
    const int cy = CellY(row) + kCellHeight / 2;
    svg_ += "<circle cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) +
            "\" r=\"7\" class=\"hero\"/>\n";
    svg_ += "<text x=\"" + std::to_string(cx + 11) + "\" y=\"" + std::to_string(cy) +
            "\" class=\"label\" fill=\"#c2410c\">start</text>\n";
  }

  void DrawLegend() {
    const int y = kWorldTop + kWorldHeight + kMargin;
    int x = kWorldLeft;
    auto swatch = [&](const std::string& shape, const char* label) {
      svg_ += shape;
      svg_ += Text(x + 22, y + 8, "legend", label);
      x += 22 + 8 * static_cast<int>(std::strlen(label)) + 24;
    };
    swatch(Rect(x, y, 16, 16, "floor"), "floor");
    swatch(Rect(x, y, 16, 16, "wall"), "wall");
    swatch(Rect(x, y, 16, 16, "fault"), "unreadable byte");
    swatch("<circle cx=\"" + std::to_string(x + 8) + "\" cy=\"" + std::to_string(y + 8) +
               "\" r=\"7\" class=\"hero\"/>\n",
           "hero's start");
    swatch(Rect(x, y, 16, 16, "queen"), "Queen");
    swatch(Rect(x, y, 16, 16, "king"), "King");
    swatch(Rect(x + 1, y + 1, 14, 14, "gate"), "gate (opens when the hero enters a boss's area)");
    if (reach_ != nullptr) {
      swatch(Rect(x, y, 16, 16, "floor") + Rect(x, y, 16, 16, "shut"), "reached, gate shut");
      swatch(Rect(x, y, 16, 16, "floor") + Rect(x, y, 16, 16, "open"), "reached once it opens");
    }
  }

  const WorldFacts& facts_;
  const HeroReach* reach_;
  Glyphs glyphs_;
  std::string svg_;
};

}  // namespace

std::string DrawWorldSvg(const WorldFacts& facts, const HeroReach* reach) {
  return Picture(facts, reach).Draw();
}

int RunMap(const std::string& folder, bool reach, const std::string& output, std::string& out,
           std::string& err) {
  Report report;
  WorldFacts facts;
  if (!LoadWorld(folder, facts, report, err)) return kExitUsage;
  HeroReach walked;
  const bool rulesWalked = CheckWorldRules(facts, report, reach ? &walked : nullptr);
  if (report.Errors() > 0) {
    const int errors = report.Errors();
    err += "kingsgate-world: " + folder + " has " + std::to_string(errors) +
           (errors == 1 ? " error" : " errors") +
           " (see kingsgate-world check); it is drawn as the game would load it\n";
  }
  const bool heroInside = gHero.x <= kAreaWidth - kHeroWidth && gHero.y < kAreaHeight;
  const bool canWalk = facts.MapComplete() && heroInside;
  if (reach && canWalk && !rulesWalked) WalkWorld(walked);
  if (reach && !canWalk) {
    err +=
        "kingsgate-world: the hero's walk needs all map files and a start inside the "
        "area; drawn without it\n";
  }
  const std::string svg = DrawWorldSvg(facts, reach && canWalk ? &walked : nullptr);
  if (output.empty() || output == "-") {
    out += svg;
    return kExitClean;
  }
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << svg;
  file.close();
  if (!file) {
    err += "kingsgate-world: cannot write " + output + "\n";
    return kExitErrors;
  }
  return kExitClean;
}
