// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Drawing the emulated screen as SVG, with the world tool's SVG writer.
#include "screenshots/screen_picture.h"

#include <cstdint>
#include <set>

#include "console/device.h"
#include "worldtool/svg.h"
#include "worldtool/tool_text.h"

namespace {

// One console column is 12 by 24 pixels, the shape of a terminal's cell at
// a 20-pixel font: a double-byte character fills a square, as on screen.
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 24;
constexpr int kPadding = 12;  // black around the cells, as a terminal's margin
constexpr int kFontSize = 20;

// Monospaced fonts that hold the kana and kanji of code page 932 first, so
// that both kinds of character come from one font where a system has one.
constexpr char kFontStack[] =
    "'Noto Sans Mono CJK JP','Source Han Code JP','IPAGothic','TakaoGothic','VL Gothic',"
    "'Osaka-Mono','MS Gothic','DejaVu Sans Mono','Liberation Mono',monospace";

// The sixteen colours of a console attribute's four bits (blue, green, red,
// intensity), as the console shows them.
constexpr const char* kPalette[16] = {
    "#000000", "#000080", "#008000", "#008080", "#800000", "#800080", "#808000", "#c0c0c0",
    "#808080", "#0000ff", "#00ff00", "#00ffff", "#ff0000", "#ff00ff", "#ffff00", "#ffffff",
};
constexpr int kBlack = 0;

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD, for a byte that is no character

int Foreground(uint16_t attribute) { return attribute & 0x0F; }
int Background(uint16_t attribute) { return (attribute >> 4) & 0x0F; }

std::string Number(int n) { return std::to_string(n); }

// A cell's character as UTF-8, with how many cells it takes; an empty text
// for a blank, and U+FFFD for a byte that is no character.
struct Glyph {
  std::string text;
  int cells;
};

Glyph GlyphAt(const ScreenCell* row, int x, int columns) {
  const ScreenCell& cell = row[x];
  char bytes[2] = {static_cast<char>(cell.byte), 0};
  size_t count = 1;
  if (cell.kind == kCellLead && x + 1 < columns && row[x + 1].kind == kCellTrail) {
    bytes[1] = static_cast<char>(row[x + 1].byte);
    count = 2;
  }
  if (count == 1 && cell.byte == ' ') return {"", 1};
  char utf8[8];
  size_t used = 0;
  const size_t n = ConvertShiftJisToUtf8(bytes, count, utf8, sizeof utf8, &used);
  const std::string text = used == count && n > 0 ? std::string(utf8, n) : kReplacement;
  return {text, static_cast<int>(count)};
}

// The characters of one text element: their places (each character's centre)
// and their text, in one colour.
struct Run {
  int colour = -1;
  std::string xs;
  std::string text;
  int pendingBlanks = 0;  // blanks since the last character, not yet part of the run
};

}  // namespace

std::string ScreenPicture(const ScreenBuffer& screen, int columns, int rows,
                          const std::string& title) {
  const int width = columns * kCellWidth + 2 * kPadding;
  const int height = rows * kCellHeight + 2 * kPadding;
  std::string body;
  std::set<int> foregrounds;
  std::set<int> backgrounds;

  for (int y = 0; y < rows; ++y) {
    const ScreenCell* row = screen.cells[y];
    const int top = kPadding + y * kCellHeight;
    // Backgrounds other than black, one rectangle for each stretch of a colour.
    for (int x = 0; x < columns;) {
      const int colour = Background(row[x].attribute);
      int end = x + 1;
      while (end < columns && Background(row[end].attribute) == colour) ++end;
      if (colour != kBlack) {
        backgrounds.insert(colour);
        body += SvgRect(kPadding + x * kCellWidth, top, (end - x) * kCellWidth, kCellHeight,
                        "b" + Number(colour));
      }
      x = end;
    }
    // Text: a run ends at a change of colour and at two blanks in a row. A
    // run starts and ends with a character and holds no two blanks together,
    // so the blanks it keeps survive XML's default white space handling and
    // every character keeps the place given for it.
    Run run;
    const int baseline = top + kCellHeight / 2;
    auto flush = [&] {
      if (!run.text.empty()) {
        foregrounds.insert(run.colour);
        body += SvgPlacedText(run.xs, baseline, "f" + Number(run.colour), run.text);
      }
      run = Run{};
    };
    for (int x = 0; x < columns;) {
      const Glyph glyph = GlyphAt(row, x, columns);
      const int colour = Foreground(row[x].attribute);
      if (glyph.text.empty()) {
        ++run.pendingBlanks;
      } else {
        if (run.pendingBlanks > 1 || (!run.text.empty() && colour != run.colour)) flush();
        if (run.pendingBlanks == 1 && !run.text.empty()) {
          run.xs += " " + Number(kPadding + (x - 1) * kCellWidth + kCellWidth / 2);
          run.text += ' ';
        }
        run.pendingBlanks = 0;
        run.colour = colour;
        const int centre = kPadding + x * kCellWidth + glyph.cells * kCellWidth / 2;
        run.xs += (run.xs.empty() ? "" : " ") + Number(centre);
        run.text += glyph.text;
      }
      x += glyph.cells;
    }
    flush();
  }

  std::string style =
      "text{font-size:" + Number(kFontSize) +
      "px;text-anchor:middle;dominant-baseline:central}.screen{fill:" + kPalette[kBlack] + "}";
  for (int colour : backgrounds) style += ".b" + Number(colour) + "{fill:" + kPalette[colour] + "}";
  for (int colour : foregrounds) style += ".f" + Number(colour) + "{fill:" + kPalette[colour] + "}";
  return SvgStart(width, height, title, style, kFontStack) +
         SvgRect(0, 0, width, height, "screen") + body + SvgEnd();
}
