// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A model terminal for checking what the presenter sends, shared by the
// presenter's unit tests and its fuzz target: it replays the output on a grid
// of cells, draws glyphs with the widths a real terminal gives them
// (ambiguous-width ones one column wide, or two on a terminal set up for East
// Asian text), reports the first byte or sequence a presenter must never
// send, and tells where its picture differs from the emulated buffer's. Where
// real terminals disagree on what a sequence leaves in a cell (half of a
// two-column glyph cut by a write, an erase or a shift), the model marks the
// cell as unsettled, and a picture with such a cell differs from any.
#pragma once

#include <iconv.h>
#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/screen_buffer.h"
#include "console/shift_jis.h"
#include "protocol/terminal_abilities.h"

namespace test {

// The terminal's own colours (SGR 39 and 49), which the game never asks for
// while it draws in colour, and which a terminal without background colour
// erase erases in.
constexpr int kDefaultForeground = 39;
constexpr int kDefaultBackground = 49;
// The name the model gives REP of a character of more than one byte, which a
// terminal's entry cannot grant.
constexpr const char* kWideRepeat = "REP(multi-byte)";

// The terminal's encoding: UTF-8, or a legacy multibyte one (EUC-JP, say)
// whose bytes from 0x80 up the model takes without decoding, checking only
// that no control byte comes outside the presenter's own sequences.
enum class ModelEncoding { kUtf8, kLegacy };

// Columns a terminal gives a code point: glibc's wcwidth in a UTF-8 locale,
// the table terminals themselves follow.
inline int TerminalWidth(uint32_t cp) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(cp));
  uselocale(previous);
  return width == 2 ? 2 : 1;
}

// Bidirectional controls: invisible, and they reorder what follows.
inline bool IsBidiControl(uint32_t cp) {
  return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

// A terminal with autowrap off that understands what a presenter may send:
// cursor moves (CUP, CHA, VPA, CUF, CUB, CUD, CR, LF, BS), colours and bold,
// erase (ED, ECH, EL), a scroll region with SU, SD, LF or IND at its bottom
// and RI at its top, ICH, DCH, REP right after a character, synchronized-
// output brackets and text. Writing or erasing over one half of a wide glyph
// leaves the other unsettled (tmux blanks it in the default colours, xterm in
// the current ones); so does a shift that cuts one (tmux deletes both columns
// of a glyph deleted at its left half, xterm one), and a deletion that brings
// one to the cursor (kitty drops it).
struct ModelTerminal {
  struct Cell {
    std::string glyph = " ";
    bool continuation = false;  // right half of a two-column glyph
    bool wide = false;          // left half of a two-column glyph
    bool written = false;
    bool unsettled = false;  // terminals differ on what the cell shows
    bool bold = false;
    int fg = kDefaultForeground;
    int bg = kDefaultBackground;
  };
  int columns;
  int rows;
  bool ambiguousWide;
  ModelEncoding encoding;
  std::vector<Cell> cells;
  int x = 0;
  int y = 0;
  int fg = kDefaultForeground;
  int bg = kDefaultBackground;
  bool bold = false;
  int top = 0;
  int bottom;
  bool colourErase = true;  // erased cells take the current background
  // The picture is meant without colours: the terminal's own, bright text in
  // bold.
  bool monochrome = false;
  std::set<std::string> used;  // the name of every control received (CUP, LF, RI, ...)
  // The character just written, which REP repeats; empty after anything else.
  std::string lastGlyph;
  uint32_t lastCodePoint = 0;
  // The character a control that starts now may repeat.
  std::string repeatable;
  uint32_t repeatableCodePoint = 0;
  // The last column was just written: terminals differ on where a move back
  // goes from here (kitty counts from beyond the edge).
  bool pastEdge = false;

  ModelTerminal(int c, int r, bool wide, ModelEncoding e = ModelEncoding::kUtf8)
      : columns(c), rows(r), ambiguousWide(wide), encoding(e), bottom(r - 1) {
    cells.resize(static_cast<size_t>(c * r));
  }
  Cell& At(int cx, int cy) { return cells[static_cast<size_t>(cy * columns + cx)]; }
  std::string RowText(int cy) {
    std::string text;
    for (int cx = 0; cx < columns; ++cx) text += At(cx, cy).glyph;
    return text;
  }
  Cell BlankCell() const {
    return colourErase
               ? Cell{" ", false, false, true, false, false, fg, bg}
               : Cell{
                     " ", false, false, true, false, false, kDefaultForeground, kDefaultBackground};
  }
  Cell UnsettledCell() const {
    Cell c = BlankCell();
    c.unsettled = true;
    return c;
  }
  bool IsWideLead(int cx, int cy) { return At(cx, cy).wide; }

  // The whole glyph that covers column cx is cut: both its halves become
  // unsettled (the one written over is then drawn anew).
  void BreakGlyphAt(int cx, int cy) {
    if (cx < 0 || cx >= columns) return;
    if (At(cx, cy).continuation && cx > 0) {
      At(cx - 1, cy) = UnsettledCell();
      At(cx, cy) = UnsettledCell();
    } else if (IsWideLead(cx, cy) && cx + 1 < columns) {
      At(cx, cy) = UnsettledCell();
      At(cx + 1, cy) = UnsettledCell();
    }
  }

  void Put(const std::string& glyph, uint32_t cp) {
    bool ambiguous = cp >= 0x80 && !(cp >= 0xFF61 && cp <= 0xFF9F);
    int width =
        encoding == ModelEncoding::kUtf8 && (TerminalWidth(cp) == 2 || (ambiguousWide && ambiguous))
            ? 2
            : 1;
    if (width > columns) return;  // a wide glyph on a one-column terminal
    // No autowrap: terminals differ on a wide glyph at the last column.
    const bool atEdge = x + width > columns;
    if (atEdge) x = columns - width;
    for (int i = 0; i < width; ++i) BreakGlyphAt(x + i, y);
    At(x, y) = Cell{glyph, false, width == 2, true, atEdge, bold, fg, bg};
    if (width == 2) At(x + 1, y) = Cell{"", true, false, true, atEdge, bold, fg, bg};
    x += width;
    // A legacy encoding's characters take a column a byte here, not as
    // wide as the terminal draws them: where its edge is, is not known.
    pastEdge = x >= columns && encoding == ModelEncoding::kUtf8;
    if (x >= columns) x = columns - 1;
    lastGlyph = glyph;
    lastCodePoint = cp;
  }

  void ScrollRegion(int lines) {  // > 0: up
    for (int i = 0; i < lines; ++i) {
      for (int r = top; r < bottom; ++r) {
        for (int c = 0; c < columns; ++c) At(c, r) = At(c, r + 1);
      }
      for (int c = 0; c < columns; ++c) At(c, bottom) = BlankCell();
    }
    for (int i = 0; i < -lines; ++i) {
      for (int r = bottom; r > top; --r) {
        for (int c = 0; c < columns; ++c) At(c, r) = At(c, r - 1);
      }
      for (int c = 0; c < columns; ++c) At(c, top) = BlankCell();
    }
  }

  // LF and IND: down a row, scrolling the region at its bottom margin.
  std::string Index() {
    if (y == bottom) {
      ScrollRegion(1);
    } else {
      if (y + 1 >= rows) return "a line feed on the last row";
      ++y;
    }
    return "";
  }

  void Erase(int from, int count) {
    BreakGlyphAt(from, y);
    BreakGlyphAt(from + count - 1, y);
    for (int c = from; c < from + count && c < columns; ++c) At(c, y) = BlankCell();
  }

  // Replays output. Answers "" when every byte was one a presenter may send,
  // else what was wrong where; the replay stops there.
  std::string Feed(const std::string& out) {
    size_t i = 0;
    while (i < out.size()) {
      auto b = static_cast<uint8_t>(out[i]);
      const std::string at = " at " + std::to_string(i);
      if (b < 0x20 || b == 0x7F) {
        // Only the character just written can be repeated; a control
        // sequence (even REP itself) lets it go once it is done.
        repeatable = lastGlyph;
        repeatableCodePoint = lastCodePoint;
        lastGlyph.clear();
      }
      if (b == 0x1B) {
        if (i + 1 >= out.size()) return "ESC at the end" + at;
        if (out[i + 1] == 'M') {
          used.insert("RI");
          if (y == top) {
            ScrollRegion(-1);
          } else if (y > 0) {
            --y;
          }
          i += 2;
          continue;
        }
        if (out[i + 1] == 'D') {
          used.insert("IND");
          std::string fault = Index();
          if (!fault.empty()) return fault + at;
          i += 2;
          continue;
        }
        if (out[i + 1] != '[') return "ESC not starting a CSI sequence" + at;
        size_t j = i + 2;
        std::string params;
        while (j < out.size() && std::strchr("0123456789;?$", out[j]) != nullptr) {
          params += out[j++];
        }
        if (j >= out.size()) return "control sequence cut short" + at;
        std::string fault = Control(params, out[j]);
        if (!fault.empty()) return fault + at;
        i = j + 1;
        continue;
      }
      if (b == '\r' || b == '\n' || b == '\b') {
        used.insert(b == '\r' ? "CR" : b == '\n' ? "LF" : "BS");
        if (b == '\b' && pastEdge) return "BS right after the last column was written" + at;
        if (b == '\r') x = 0, pastEdge = false;
        if (b == '\b' && x > 0) --x;
        if (b == '\n') {
          std::string fault = Index();
          if (!fault.empty()) return fault + at;
        }
        ++i;
        continue;
      }
      if (b < 0x20) return "control byte " + std::to_string(b) + at;
      if (b == 0x7F) return "DEL" + at;
      size_t length = 1;
      uint32_t cp = b;
      if (encoding == ModelEncoding::kUtf8 && b >= 0x80) {
        length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (b > 0xF4 || length == 0) return "invalid UTF-8 lead " + std::to_string(b) + at;
        if (i + length > out.size()) return "UTF-8 character cut short" + at;
        cp = b & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
          auto t = static_cast<uint8_t>(out[i + k]);
          if ((t & 0xC0) != 0x80) return "invalid UTF-8" + at;
          cp = (cp << 6) | (t & 0x3F);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
          return "invalid UTF-8" + at;
        }
        if (cp <= 0x9F) return "C1 control" + at;
        if (IsBidiControl(cp)) return "bidirectional control" + at;
      }
      Put(out.substr(i, length), cp);
      i += length;
    }
    return "";
  }

  // The name of a control sequence by its final byte.
  static std::string ControlName(char final) {
    static const std::pair<char, const char*> kNames[] = {
        {'H', "CUP"}, {'G', "CHA"}, {'d', "VPA"}, {'C', "CUF"}, {'D', "CUB"},     {'B', "CUD"},
        {'m', "SGR"}, {'J', "ED"},  {'K', "EL"},  {'X', "ECH"}, {'r', "DECSTBM"}, {'S', "SU"},
        {'T', "SD"},  {'P', "DCH"}, {'@', "ICH"}, {'h', "SM"},  {'l', "RM"},      {'b', "REP"}};
    for (const auto& [f, name] : kNames) {
      if (f == final) return name;
    }
    return std::string("CSI ") + final;
  }

  std::string Control(const std::string& params, char final) {
    used.insert(ControlName(final));
    // Right after the last column was written, only a write, a vertical move
    // or an absolute one are sure to act where they are meant to.
    if (pastEdge && std::strchr("DPX@Kb", final) != nullptr) {
      return ControlName(final) + " right after the last column was written";
    }
    if (std::strchr("HGr", final) != nullptr) pastEdge = false;
    std::vector<int> n;
    int value = 0;
    bool any = false;
    for (char ch : params) {
      if (ch == ';') {
        n.push_back(any ? value : 1);
        value = 0;
        any = false;
      } else if (ch >= '0' && ch <= '9') {
        value = value * 10 + (ch - '0');
        any = true;
      }
    }
    if (any || !n.empty()) n.push_back(any ? value : 1);
    int count = n.empty() || n[0] == 0 ? 1 : n[0];
    switch (final) {
      case 'H': {
        int row = n.size() > 0 ? n[0] : 1;
        int column = n.size() > 1 ? n[1] : 1;
        if (row < 1 || row > rows || column < 1 || column > columns) {
          return "cursor move off the terminal: " + params;
        }
        y = row - 1;
        x = column - 1;
        return "";
      }
      case 'G':
        if (count > columns) return "CHA off the terminal";
        x = count - 1;
        return "";
      case 'd':
        if (count > rows) return "VPA off the terminal";
        y = count - 1;
        return "";
      case 'C':
        x = std::min(x + count, columns - 1);
        return "";
      case 'D':
        x = std::max(x - count, 0);
        return "";
      case 'B':  // stops at the bottom margin from inside the region
        y = std::min(y + count, y <= bottom ? bottom : rows - 1);
        return "";
      case 'm':
        if (n.empty()) n.push_back(0);
        for (int v : n) {
          if (v == 0) fg = kDefaultForeground, bg = kDefaultBackground, bold = false;
          if (v == 1) bold = true;
          if (v == 22) bold = false;
          if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97) || v == 39) fg = v;
          if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107) || v == 49) bg = v;
        }
        return "";
      case 'J':
        if (params != "2") return "erase other than the whole screen: " + params;
        for (Cell& c : cells) c = BlankCell();
        return "";
      case 'K':
        if (!params.empty()) return "EL other than to the end of the line";
        Erase(x, columns - x);
        return "";
      case 'X':
        Erase(x, count);
        return "";
      case 'r':
        if (n.empty()) {
          top = 0;
          bottom = rows - 1;
        } else {
          if (n.size() != 2 || n[0] < 1 || n[0] >= n[1] || n[1] > rows) {
            return "bad scroll region " + params;
          }
          top = n[0] - 1;
          bottom = n[1] - 1;
        }
        x = y = 0;
        return "";
      case 'S':
        ScrollRegion(count);
        return "";
      case 'T':
        ScrollRegion(-count);
        return "";
      case 'P': {
        // A glyph the deletion cuts at either end leaves a half that some
        // terminals keep, and writing over that half later clears its other
        // neighbour too (st): the cells on both sides of the cut are
        // unsettled. So is a wide glyph the deletion brings to the cursor.
        const int last = std::min(x + count, columns) - 1;
        const bool cut = At(x, y).continuation || (last + 1 < columns && IsWideLead(last, y));
        BreakGlyphAt(x, y);
        if (last + 1 < columns) BreakGlyphAt(last, y);
        for (int c = x; c < columns; ++c) {
          At(c, y) = c + count < columns ? At(c + count, y) : BlankCell();
        }
        if (cut && x > 0) At(x - 1, y) = UnsettledCell();
        if (cut) At(x, y) = UnsettledCell();
        if (IsWideLead(x, y)) BreakGlyphAt(x, y);
        return "";
      }
      case '@': {
        // Inserting at a right half splits the glyph across the new cells.
        const bool cut = At(x, y).continuation;
        for (int c = columns - 1; c >= x; --c) {
          At(c, y) = c - count >= x ? At(c - count, y) : BlankCell();
        }
        if (cut) {
          for (int c = std::max(x - 1, 0); c <= std::min(x + count, columns - 1); ++c) {
            At(c, y) = UnsettledCell();
          }
        }
        // A wide glyph pushed half off the edge is cut.
        if (At(columns - 1, y).wide) At(columns - 1, y) = UnsettledCell();
        return "";
      }
      case 'b': {
        if (repeatable.empty()) return "REP without a character just before it";
        if (repeatable.size() > 1) used.insert(kWideRepeat);
        for (int k = 0; k < count; ++k) Put(repeatable, repeatableCodePoint);
        lastGlyph.clear();
        return "";
      }
      case 'h':
      case 'l':
        if (params != "?2026") return "unexpected mode " + params;
        return "";
      default:
        return std::string("unexpected control sequence final ") + final;
    }
  }
};

// The names of the controls a presenter may send to a terminal with
// `abilities`: those every terminal has, and those the record grants, where
// they can be of use (an erase only with background colour erase or without
// colours, a scroll only in a region); each of the terminal's own spellings
// is named as the model reads it.
inline std::set<std::string> AllowedControls(const TerminalAbilities& a) {
  std::set<std::string> allowed = {"CUP", "SGR", "ED", "SM", "RM"};
  const auto add = [&allowed](const ControlString& control) {
    ModelTerminal probe(kScreenColumns, kScreenRows, false);
    probe.y = kScreenRows / 2;
    probe.Feed(control.text);
    allowed.insert(probe.used.begin(), probe.used.end());
  };
  add(a.carriageReturn);
  add(a.cursorLeft);
  add(a.cursorDown);
  if (a.cursorForward) allowed.insert("CUF");
  if (a.columnAddress) allowed.insert("CHA");
  if (a.rowAddress) allowed.insert("VPA");
  if (a.scrollRegion) {
    allowed.insert("DECSTBM");
    add(a.scrollForward);
    add(a.scrollReverse);
    if (a.scrollUpDown) allowed.insert({"SU", "SD"});
  }
  add(a.insertCharacter);
  add(a.deleteCharacter);
  if (a.backgroundErase || !a.colours) {
    if (a.eraseCharacters) allowed.insert("ECH");
    add(a.eraseLine);
  }
  if (a.repeat) allowed.insert("REP");
  if (a.repeat && a.repeatAnyCharacter) allowed.insert(kWideRepeat);
  return allowed;
}

// The controls of `used` that `allowed` lacks, separated by blanks; empty
// when there are none.
inline std::string ControlsBeyond(const std::set<std::string>& used,
                                  const std::set<std::string>& allowed) {
  std::string beyond;
  for (const std::string& name : used) {
    if (allowed.count(name) == 0) beyond += (beyond.empty() ? "" : " ") + name;
  }
  return beyond;
}

// The code page 932 text of a buffer cell or pair as UTF-8; empty when iconv
// has no form for it.
inline std::string ToUtf8(const char* sjis, size_t length) {
  static const iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[2] = {sjis[0], length > 1 ? sjis[1] : '\0'};
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = length;
  size_t outLeft = sizeof out;
  size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (result == static_cast<size_t>(-1) || inLeft != 0) return "";
  return std::string(out, sizeof out - outLeft);
}

inline uint32_t FirstCodePoint(const std::string& utf8) {
  auto b = static_cast<uint8_t>(utf8[0]);
  int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  uint32_t cp = length == 1 ? b : b & (0x7F >> length);
  for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[k]) & 0x3F);
  return cp;
}

inline int AnsiFromWindows(int colour) {
  return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
}

// The glyph a UTF-8 terminal must show for cell x of a buffer row, "" for the
// right half of a double-byte character (a continuation or the blank of the
// two-column trick). A character starts only at a lead byte.
inline std::string ExpectedGlyph(const ScreenCell* row, int x, int columns) {
  const auto startsPair = [row](int at) {
    return at >= 0 && at + 1 < kScreenColumns && row[at].kind == kCellLead &&
           IsShiftJisLead(row[at].byte) && row[at + 1].kind == kCellTrail;
  };
  const ScreenCell& c = row[x];
  bool pair = startsPair(x);
  bool trailOfPair = startsPair(x - 1);
  if (pair && x + 1 >= columns) return " ";
  if (pair || trailOfPair) {
    int lead = pair ? x : x - 1;
    const char sjis[2] = {static_cast<char>(row[lead].byte), static_cast<char>(row[lead + 1].byte)};
    std::string utf8 = ToUtf8(sjis, 2);
    if (utf8.empty() || FirstCodePoint(utf8) < 0x20 ||
        (FirstCodePoint(utf8) >= 0x7F && FirstCodePoint(utf8) <= 0x9F)) {
      return "?";  // shown as two placeholders
    }
    return pair ? utf8 : "";
  }
  if (c.kind == kCellSingle && c.byte >= 0x20 && c.byte <= 0x7E) {
    return std::string(1, static_cast<char>(c.byte));
  }
  if (c.kind == kCellSingle && c.byte >= 0xA1 && c.byte <= 0xDF) {
    const char sjis[1] = {static_cast<char>(c.byte)};
    return ToUtf8(sjis, 1);
  }
  return "?";
}

// Where the terminal's picture differs from the buffer's, glyph or colour,
// one line per cell, at most `limit` of them.
inline std::vector<std::string> PictureMismatches(ModelTerminal& t, const ScreenBuffer& screen,
                                                  int limit) {
  std::vector<std::string> mismatches;
  for (int y = 0; y < t.rows && y < kScreenRows; ++y) {
    for (int x = 0; x < t.columns && x < kScreenColumns; ++x) {
      const ScreenCell* row = screen.cells[y];
      const ModelTerminal::Cell& m = t.At(x, y);
      std::string want = ExpectedGlyph(row, x, t.columns);
      bool glyphOk =
          m.written && (want.empty() ? (m.continuation || m.glyph == " ") : m.glyph == want);
      // A double-byte character shows in its left half's colours.
      const bool rightHalf = x > 0 && row[x].kind == kCellTrail && row[x - 1].kind == kCellLead &&
                             IsShiftJisLead(row[x - 1].byte);
      int attribute = row[rightHalf ? x - 1 : x].attribute;
      int bg = ((attribute & 0x80) ? 100 : 40) + AnsiFromWindows((attribute >> 4) & 7);
      int fg = ((attribute & 8) ? 90 : 30) + AnsiFromWindows(attribute & 7);
      const bool blank = m.glyph == " " || m.continuation;
      bool bold = false;
      if (t.monochrome) {
        // The terminal's own colours, and the bright ones in bold.
        bg = kDefaultBackground;
        fg = kDefaultForeground;
        bold = (attribute & 8) != 0;
      }
      bool colourOk = m.bg == bg && (blank || (m.fg == fg && m.bold == bold));
      if (glyphOk && colourOk && !m.unsettled) continue;
      if (static_cast<int>(mismatches.size()) == limit) return mismatches;
      mismatches.push_back(
          "cell " + std::to_string(x) + "," + std::to_string(y) + ": terminal shows '" + m.glyph +
          "'" + (m.written ? "" : " (never drawn)") +
          (m.unsettled ? " (terminals differ here)" : "") + " fg " + std::to_string(m.fg) + " bg " +
          std::to_string(m.bg) + (m.bold ? " bold" : "") + ", buffer wants '" + want + "' fg " +
          std::to_string(fg) + " bg " + std::to_string(bg) + (bold ? " bold" : ""));
    }
  }
  return mismatches;
}

}  // namespace test
