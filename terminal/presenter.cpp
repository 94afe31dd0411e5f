// The presenter: a cell-by-cell difference between the emulated buffer and what
// the terminal shows, written as cursor moves, colour changes and converted text.
#include "terminal/presenter.h"

#include <cstring>

#include "console/shift_jis.h"

namespace {

constexpr char kEscape = '\x1b';
constexpr char kPlaceholder = '?';
constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kLastPrintable = 0x7E;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kLastC1 = 0x9F;
constexpr uint8_t kBlankByte = ' ';
// A kind no buffer cell has: marks a shown cell as unknown, so it differs from any.
constexpr uint8_t kUnknownKind = 0xFF;
// What the terminal is set to by the clear: white letters on black.
constexpr uint16_t kClearAttribute = 7;
constexpr uint16_t kColourMask = 0xFF;

constexpr const char* kSyncBegin = "\x1b[?2026h";
constexpr const char* kSyncEnd = "\x1b[?2026l";
// Explicit white on black, then erase: the alternate screen turns black whatever
// colours the user's terminal has.
constexpr const char* kClearScreen = "\x1b[0;37;40m\x1b[2J";

constexpr const char* kNoteFirstLine = "Please enlarge the terminal";

// ---------------------------------------------------------------------------
// Output bytes
// ---------------------------------------------------------------------------
//
// Everything one update writes is gathered in the presenter's fixed buffer, so
// the terminal device sends it with one write and never allocates.

// Fixed-capacity output; never writes past the end.
struct Output {
  char* data;
  size_t length;
  size_t capacity;
};

void Append(Output& o, const char* bytes, size_t n) {
  if (o.length + n > o.capacity) n = o.capacity - o.length;
  std::memcpy(o.data + o.length, bytes, n);
  o.length += n;
}

void Append(Output& o, const char* text) { Append(o, text, std::strlen(text)); }

void AppendByte(Output& o, char byte) { Append(o, &byte, 1); }

void AppendNumber(Output& o, int value) {
  char digits[12];
  int n = 0;
  unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) AppendByte(o, digits[--n]);
}

void AppendCursorMove(Output& o, int x, int y) {
  AppendByte(o, kEscape);
  AppendByte(o, '[');
  AppendNumber(o, y + 1);
  AppendByte(o, ';');
  AppendNumber(o, x + 1);
  AppendByte(o, 'H');
}

// Windows colours put blue in bit 0 and red in bit 2; ANSI the other way round.
int AnsiColour(int windowsColour) {
  return ((windowsColour & 1) << 2) | (windowsColour & 2) | ((windowsColour & 4) >> 2);
}

constexpr int kWindowsIntensity = 8;
constexpr int kAnsiForeground = 30;
constexpr int kAnsiBrightForeground = 90;
constexpr int kAnsiBackground = 40;
constexpr int kAnsiBrightBackground = 100;

void AppendColours(Output& o, uint16_t attribute) {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x0F;
  AppendByte(o, kEscape);
  AppendByte(o, '[');
  AppendNumber(o,
               (fg & kWindowsIntensity ? kAnsiBrightForeground : kAnsiForeground) + AnsiColour(fg));
  AppendByte(o, ';');
  AppendNumber(o,
               (bg & kWindowsIntensity ? kAnsiBrightBackground : kAnsiBackground) + AnsiColour(bg));
  AppendByte(o, 'm');
}

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------
//
// Each Shift_JIS character is converted to the terminal's encoding once, on
// first use, and judged by its code point: wide ones are written as they are,
// ambiguous ones over two blanks, and anything that would reach the terminal
// as a control byte becomes the placeholder.

// East Asian Wide and Fullwidth code points that code page 932 can reach: every
// terminal draws these two columns wide. Everything else of its double-byte set
// is narrow or ambiguous and gets the two-blank treatment.
bool IsWideCodePoint(uint32_t cp) {
  struct Range {
    uint32_t first;
    uint32_t last;
  };
  static constexpr Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD},
  };
  for (const Range& r : kWide) {
    if (cp >= r.first && cp <= r.last) return true;
  }
  return false;
}

bool IsControlCodePoint(uint32_t cp) {
  return cp < kFirstPrintable || (cp >= kDelete && cp <= kLastC1);
}

bool IsAsciiName(const char* codeset) {
  static constexpr const char* kAsciiNames[] = {"ANSI_X3.4-1968", "ASCII", "US-ASCII", "646"};
  for (const char* name : kAsciiNames) {
    if (std::strcmp(codeset, name) == 0) return true;
  }
  return false;
}

// Converts one character; false when iconv refuses it or it does not fit.
bool ConvertCharacter(iconv_t cd, const uint8_t* bytes, size_t count, char* out, size_t room,
                      size_t* written) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char in[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
  char* inPtr = in;
  size_t inLeft = count;
  char* outPtr = out;
  size_t outLeft = room;
  size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // Return a stateful encoding to its initial state, inside the same output.
  size_t reset = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  if (result == static_cast<size_t>(-1) || reset == static_cast<size_t>(-1) || inLeft != 0) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return false;
  }
  *written = room - outLeft;
  return *written > 0;
}

void FillGlyph(Presenter& p, const uint8_t* bytes, size_t count, GlyphEntry& entry) {
  entry.state = kGlyphRefused;
  entry.length = 0;
  unsigned char utf32[8];
  size_t utf32Length = 0;
  if (!ConvertCharacter(p.toUnicode, bytes, count, reinterpret_cast<char*>(utf32), sizeof utf32,
                        &utf32Length) ||
      utf32Length != 4) {
    return;
  }
  uint32_t cp =
      utf32[0] | (utf32[1] << 8) | (utf32[2] << 16) | (static_cast<uint32_t>(utf32[3]) << 24);
  if (IsControlCodePoint(cp)) return;
  char glyph[kMaxGlyphBytes];
  size_t length = 0;
  if (!ConvertCharacter(p.toTerminal, bytes, count, glyph, sizeof glyph, &length)) return;
  // A legacy encoding may still carry control bytes (shift sequences); never send them.
  for (size_t i = 0; i < length; ++i) {
    auto b = static_cast<uint8_t>(glyph[i]);
    if (b < kFirstPrintable || b == kDelete) return;
  }
  std::memcpy(entry.bytes, glyph, length);
  entry.length = static_cast<uint8_t>(length);
  entry.state = (count == 1 || IsWideCodePoint(cp)) ? kGlyphDirect : kGlyphPadded;
}

int LeadIndex(uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1); }

const GlyphEntry& DoubleGlyph(Presenter& p, uint8_t lead, uint8_t trail) {
  GlyphEntry& entry = p.doubleGlyphs[LeadIndex(lead)][trail];
  if (entry.state == kGlyphUnknown) {
    const uint8_t bytes[2] = {lead, trail};
    FillGlyph(p, bytes, 2, entry);
  }
  return entry;
}

const GlyphEntry& KanaGlyph(Presenter& p, uint8_t byte) {
  GlyphEntry& entry = p.kanaGlyphs[byte - 0xA1];
  if (entry.state == kGlyphUnknown) FillGlyph(p, &byte, 1, entry);
  return entry;
}

// ---------------------------------------------------------------------------
// Drawing cells
// ---------------------------------------------------------------------------

// Where the terminal's cursor stands and which colours it writes with.
struct TerminalPen {
  bool cursorKnown = false;
  int x = 0;
  int y = 0;
  int colours = -1;
};

void PenMove(Output& o, TerminalPen& pen, int x, int y) {
  if (pen.cursorKnown && pen.x == x && pen.y == y) return;
  AppendCursorMove(o, x, y);
  pen.cursorKnown = true;
  pen.x = x;
  pen.y = y;
}

void PenColours(Output& o, TerminalPen& pen, uint16_t attribute) {
  int colours = attribute & kColourMask;
  if (pen.colours == colours) return;
  AppendColours(o, static_cast<uint16_t>(colours));
  pen.colours = colours;
}

void PenAdvance(TerminalPen& pen, int columns, int terminalColumns) {
  pen.x += columns;
  // With autowrap off the cursor sticks at the last column.
  if (pen.x >= terminalColumns) pen.cursorKnown = false;
}

void DrawSingle(Presenter& p, Output& o, TerminalPen& pen, const ScreenCell& cell) {
  uint8_t b = cell.byte;
  if (cell.kind == kCellSingle && b >= kFirstPrintable && b <= kLastPrintable) {
    AppendByte(o, static_cast<char>(b));
  } else if (cell.kind == kCellSingle && IsShiftJisKana(b) &&
             KanaGlyph(p, b).state == kGlyphDirect) {
    const GlyphEntry& g = KanaGlyph(p, b);
    Append(o, g.bytes, g.length);
  } else {
    // Control bytes, lone halves of a double-byte character and unassigned bytes.
    AppendByte(o, kPlaceholder);
  }
  PenAdvance(pen, 1, p.columns);
}

void DrawDouble(Presenter& p, Output& o, TerminalPen& pen, int x, int y, const ScreenCell& lead,
                const ScreenCell& trail) {
  if (x + 1 >= p.columns) {
    // Only the left half fits on the terminal: show the cell blank.
    AppendByte(o, static_cast<char>(kBlankByte));
    PenAdvance(pen, 1, p.columns);
    return;
  }
  const GlyphEntry& g = DoubleGlyph(p, lead.byte, trail.byte);
  switch (g.state) {
    case kGlyphDirect:
      Append(o, g.bytes, g.length);
      PenAdvance(pen, 2, p.columns);
      break;
    case kGlyphPadded:
      // Terminals disagree on the width of these: blanks cover both columns,
      // the glyph goes over the left one, and where the cursor ends is unknown.
      Append(o, "  ");
      AppendCursorMove(o, x, y);
      Append(o, g.bytes, g.length);
      pen.cursorKnown = false;
      break;
    default:
      AppendByte(o, kPlaceholder);
      AppendByte(o, kPlaceholder);
      PenAdvance(pen, 2, p.columns);
      break;
  }
}

// ---------------------------------------------------------------------------
// The note for a terminal too small
// ---------------------------------------------------------------------------

void ForgetShown(Presenter& p) {
  for (auto& row : p.shown) {
    for (auto& cell : row) cell = ScreenCell{0, kUnknownKind, 0};
  }
}

void DrawNote(Presenter& p, Output& o) {
  Append(o, kClearScreen);
  TerminalPen pen;
  pen.colours = kClearAttribute;
  // Each line is cut at the terminal's edge, however narrow it is.
  char line[64];
  Output text{line, 0, sizeof line};
  for (int row = 0; row < 3 && row < p.rows; ++row) {
    text.length = 0;
    if (row == 0) {
      Append(text, kNoteFirstLine);
    } else if (row == 1) {
      Append(text, "to at least ");
      AppendNumber(text, kMinTerminalColumns);
      Append(text, " x ");
      AppendNumber(text, kMinTerminalRows);
      Append(text, ".");
    } else {
      Append(text, "It is now ");
      AppendNumber(text, p.columns);
      Append(text, " x ");
      AppendNumber(text, p.rows);
      Append(text, ".");
    }
    size_t fit = text.length < static_cast<size_t>(p.columns) ? text.length : p.columns;
    PenMove(o, pen, 0, row);
    Append(o, line, fit);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

void OpenPresenter(Presenter& p, const char* codeset) {
  ClosePresenter(p);
  if (codeset == nullptr || codeset[0] == '\0' || IsAsciiName(codeset)) codeset = "UTF-8";
  p.toTerminal = iconv_open(codeset, "CP932");
  p.toUnicode = iconv_open("UTF-32LE", "CP932");
  std::memset(p.doubleGlyphs, 0, sizeof p.doubleGlyphs);
  std::memset(p.kanaGlyphs, 0, sizeof p.kanaGlyphs);
  p.syncOutput = false;
  p.colours = -1;
  p.length = 0;
  ResizePresenter(p, kScreenColumns, kScreenRows);
}

void ClosePresenter(Presenter& p) {
  const iconv_t none = reinterpret_cast<iconv_t>(-1);
  // A zero-filled record has never been opened.
  if (p.toTerminal != none && p.toTerminal != nullptr) iconv_close(p.toTerminal);
  if (p.toUnicode != none && p.toUnicode != nullptr) iconv_close(p.toUnicode);
  p.toTerminal = none;
  p.toUnicode = none;
}

void ResizePresenter(Presenter& p, int columns, int rows) {
  p.columns = columns;
  p.rows = rows;
  p.repaintAll = true;
  p.noteShown = false;
}

size_t RenderScreen(Presenter& p, const ScreenBuffer& screen) {
  p.length = 0;
  if (!p.repaintAll && p.presentedOnce && screen.changeCount == p.lastChangeCount) return 0;
  p.presentedOnce = true;
  p.lastChangeCount = screen.changeCount;
  Output o{p.out, 0, sizeof p.out};
  if (p.syncOutput) Append(o, kSyncBegin);
  size_t opening = o.length;

  if (p.columns < kMinTerminalColumns || p.rows < kMinTerminalRows) {
    if (p.noteShown && !p.repaintAll) return 0;
    DrawNote(p, o);
    p.colours = kClearAttribute;
    p.noteShown = true;
    p.repaintAll = false;
    ForgetShown(p);
  } else {
    TerminalPen pen;
    pen.colours = p.colours;
    if (p.repaintAll) {
      Append(o, kClearScreen);
      pen.colours = kClearAttribute;
      ForgetShown(p);
      p.repaintAll = false;
      p.noteShown = false;
    }
    int rows = p.rows < kScreenRows ? p.rows : kScreenRows;
    int columns = p.columns < kScreenColumns ? p.columns : kScreenColumns;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < columns;) {
        const ScreenCell& cell = screen.cells[y][x];
        bool pair = cell.kind == kCellLead && x + 1 < kScreenColumns &&
                    screen.cells[y][x + 1].kind == kCellTrail;
        int width = pair ? 2 : 1;
        bool changed = CellsDiffer(p.shown[y][x], cell) ||
                       (pair && CellsDiffer(p.shown[y][x + 1], screen.cells[y][x + 1]));
        if (changed) {
          PenMove(o, pen, x, y);
          PenColours(o, pen, cell.attribute);
          if (pair) {
            DrawDouble(p, o, pen, x, y, cell, screen.cells[y][x + 1]);
            p.shown[y][x + 1] = screen.cells[y][x + 1];
          } else {
            DrawSingle(p, o, pen, cell);
          }
          p.shown[y][x] = cell;
        }
        x += width;
      }
    }
    p.colours = pen.colours;
    if (o.length == opening) return 0;
  }
  if (p.syncOutput) Append(o, kSyncEnd);
  p.length = o.length;
  return p.length;
}

size_t ConvertShiftJisText(Presenter& p, const char* text, char* out, size_t size) {
  if (size == 0) return 0;
  Output o{out, 0, size - 1};
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  size_t n = std::strlen(text);
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = t[i];
    const char* bytes = &kPlaceholder;
    size_t length = 1;
    if (b == '\n' || (b >= kFirstPrintable && b <= kLastPrintable)) {
      bytes = text + i;
    } else if (IsShiftJisLead(b) && i + 1 < n && IsShiftJisTrail(t[i + 1])) {
      const GlyphEntry& g = DoubleGlyph(p, b, t[i + 1]);
      ++i;
      if (g.state == kGlyphRefused) {
        bytes = "??";
        length = 2;
      } else {
        bytes = g.bytes;
        length = g.length;
      }
    } else if (IsShiftJisKana(b) && KanaGlyph(p, b).state == kGlyphDirect) {
      bytes = KanaGlyph(p, b).bytes;
      length = KanaGlyph(p, b).length;
    }
    if (o.length + length > o.capacity) break;
    Append(o, bytes, length);
  }
  out[o.length] = '\0';
  return o.length;
}
