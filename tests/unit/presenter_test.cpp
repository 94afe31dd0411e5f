// Presenter tests: the bytes sent to the terminal are replayed on a small model
// terminal (one that draws ambiguous-width glyphs one column wide, and one that
// draws them two wide) and checked against the emulated buffer.
#include "terminal/presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/screen_buffer.h"

namespace {

// Not one of the background codes 40 to 47 or 100 to 107, so a cell that was neither erased nor
// drawn can be told from one painted black with 40.
constexpr int kBlack = 0;

// Code points the model terminal always draws two columns wide.
bool ModelWide(uint32_t cp) {
  // The first range takes in kana and kanji such as U+3042, the second the fullwidth forms such as
  // U+FF03. Halfwidth katakana such as U+FF71 lie just past the second and stay one column wide.
  return (cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF01 && cp <= 0xFF60);
}

// A terminal with autowrap off that understands what a presenter may send:
// cursor moves, colours, erase, synchronized-output brackets and UTF-8 text.
struct ModelTerminal {
  struct Cell {
    std::string glyph = " ";
    bool continuation = false;  // right half of a two-column glyph
    // Set by drawing a glyph and cleared by an erase, so a blank left by an erase does not count
    // as drawn.
    bool written = false;
    int fg = 37;
    int bg = kBlack;
  };
  int columns;
  int rows;
  bool ambiguousWide;
  std::vector<Cell> cells;
  // The cursor counts from 0 here, while cursor moves in the output count from 1. The colours
  // below are kept as the numbers the colour sequences use.
  int x = 0;
  int y = 0;
  int fg = 37;
  int bg = 40;

  ModelTerminal(int c, int r, bool wide) : columns(c), rows(r), ambiguousWide(wide) {
    cells.resize(static_cast<size_t>(c * r));
  }
  Cell& At(int cx, int cy) { return cells[static_cast<size_t>(cy * columns + cx)]; }
  // The right half of a wide glyph holds an empty string, so such a glyph appears once in the
  // text.
  std::string RowText(int cy) {
    std::string text;
    for (int cx = 0; cx < columns; ++cx) text += At(cx, cy).glyph;
    return text;
  }

  void Put(const std::string& glyph, uint32_t cp) {
    // On the ambiguous-wide terminal each code point from U+0080 up takes two columns, except
    // halfwidth katakana. U+25CF is therefore one column on one model and two on the other.
    int width =
        (ModelWide(cp) || (ambiguousWide && cp >= 0x80 && !(cp >= 0xFF61 && cp <= 0xFF9F))) ? 2 : 1;
    // A two-column glyph at column 79 of 80 is pushed back to 78 so that both halves stay on the
    // row.
    if (x + width > columns) x = columns - width;  // no autowrap: overwrite at the edge
    Cell& c = At(x, y);
    c = Cell{glyph, false, true, fg, bg};
    if (width == 2) At(x + 1, y) = Cell{"", true, true, fg, bg};
    x += width;
    // The cursor stays in the last column after filling it, so further text overwrites that column
    // instead of starting a new row.
    if (x >= columns) x = columns - 1;
  }

  // Replays output; fails the test on any byte a presenter must never send.
  void Feed(const std::string& out) {
    // A failed ASSERT returns from this function alone. The calling test goes on with whatever had
    // been replayed up to then.
    size_t i = 0;
    while (i < out.size()) {
      auto b = static_cast<uint8_t>(out[i]);
      if (b == 0x1B) {
        ASSERT_LT(i + 1, out.size());
        ASSERT_EQ(out[i + 1], '[') << "ESC not starting a CSI sequence at " << i;
        // Gathers the digits, semicolons and question mark after "ESC [". The byte that ends the
        // run is the final one, which names the command.
        size_t j = i + 2;
        std::string params;
        while (j < out.size() && std::strchr("0123456789;?", out[j]) != nullptr) params += out[j++];
        ASSERT_LT(j, out.size());
        Control(params, out[j]);
        i = j + 1;
        continue;
      }
      ASSERT_GE(b, 0x20) << "control byte " << int(b) << " at " << i;
      ASSERT_NE(b, 0x7F) << "DEL at " << i;
      // The lead byte gives the length of the UTF-8 sequence. Starting at 0xC2 rejects stray
      // continuation bytes as well as 0xC0 and 0xC1, which could only begin overlong forms.
      int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
      ASSERT_NE(length, 0) << "invalid UTF-8 lead " << int(b) << " at " << i;
      ASSERT_LE(i + length, out.size());
      // The mask keeps the payload bits of the lead byte, and each later byte adds six. For
      // U+25CF, bytes E2 97 8F: E2 & 0F = 2, then 2 << 6 | 17 = 97, then 97 << 6 | 0F = 25CF, all
      // in hex.
      uint32_t cp = length == 1 ? b : b & (0x7F >> length);
      for (int k = 1; k < length; ++k) {
        auto t = static_cast<uint8_t>(out[i + k]);
        ASSERT_EQ(t & 0xC0, 0x80) << "invalid UTF-8 at " << i;
        cp = (cp << 6) | (t & 0x3F);
      }
      // These code points are valid UTF-8, yet some terminals obey them as control codes.
      ASSERT_FALSE(cp >= 0x80 && cp <= 0x9F) << "C1 control at " << i;
      Put(out.substr(i, static_cast<size_t>(length)), cp);
      i += static_cast<size_t>(length);
    }
  }

  // Splits the parameters at ';', so "6;11" gives 6 and 11, and skips '?', so "?2026" gives 2026.
  // An empty parameter beside a ';' counts as 0, while a sequence with no parameters gives an
  // empty list.
  void Control(const std::string& params, char final) {
    std::vector<int> n;
    int value = 0;
    bool any = false;
    for (char ch : params) {
      if (ch == ';') {
        n.push_back(value);
        value = 0;
        any = false;
      } else if (ch != '?') {
        value = value * 10 + (ch - '0');
        any = true;
      }
    }
    if (any || !n.empty()) n.push_back(value);
    switch (final) {
      case 'H':
        ASSERT_EQ(n.size(), 2u);
        ASSERT_TRUE(n[0] >= 1 && n[0] <= rows && n[1] >= 1 && n[1] <= columns)
            << "cursor move off the terminal: " << params;
        // Row comes before column in the sequence and both start at 1, so "6;11" puts the cursor
        // at x 10, y 5.
        y = n[0] - 1;
        x = n[1] - 1;
        break;
      case 'm':
        // Codes take effect from left to right, so a leading 0 resets the colours before the ones
        // after it set them: "0;37;40" ends at 37 on 40.
        for (int v : n) {
          if (v == 0) fg = 37, bg = 40;
          if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v;
          if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v;
        }
        break;
      case 'J':
        // Erased cells take the colours in force at that moment, so a repaint has to choose its
        // background before it erases.
        for (Cell& c : cells) c = Cell{" ", false, false, fg, bg};
        break;
      case 'h':
      case 'l':
        // The one mode a presenter may switch is 2026, the bracket around a synchronized frame.
        ASSERT_EQ(params, "?2026");
        break;
      default:
        FAIL() << "unexpected control sequence final " << final;
    }
  }
};

// The same character as the buffer's code page 932 bytes and as the UTF-8 the terminal should
// receive.
struct Glyph {
  const char* sjis;
  const char* utf8;
};
constexpr Glyph kHero{"\x81\x9C", "\u25CF"};    // ● ambiguous
constexpr Glyph kSquare{"\x81\xA1", "\u25A0"};  // ■ ambiguous
constexpr Glyph kWall{"\x81\x94", "\uFF03"};    // ＃ fullwidth
constexpr Glyph kKana{"\x82\xA0", "\u3042"};    // あ wide
constexpr Glyph kHalfKana{"\xB1", "\uFF71"};    // ｱ one column

class PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presenter = std::make_unique<Presenter>();
    OpenPresenter(*presenter, "UTF-8");
    screen = std::make_unique<ScreenBuffer>();
    ClearScreenBuffer(*screen);
  }
  void TearDown() override { ClosePresenter(*presenter); }

  // Sets the attribute on each call, so a colour used by one write does not carry over to the
  // next. The length comes from strlen, so the text cannot contain a NUL.
  void Write(int x, int y, const char* text, uint16_t attribute = 7) {
    MoveScreenCursor(*screen, x, y);
    SetScreenAttribute(*screen, attribute);
    WriteToScreen(*screen, text, std::strlen(text));
  }
  // Rendering also updates what the presenter takes to be on the terminal, so a second call with
  // no change between gives an empty string. Tests call it and drop the result to get a known
  // starting point.
  std::string Render() {
    size_t n = RenderScreen(*presenter, *screen);
    return std::string(presenter->out, n);
  }
  // The glyph the terminal must show for the cell, "" for the right half of a
  // double-byte character (a continuation or the blank of the two-column trick).
  std::string Expected(int x, int y) const {
    const ScreenCell& c = screen->cells[y][x];
    if (c.kind == kCellTrail) return "";
    // For a single byte the second one is taken as 0, which equals the terminator of a one-byte
    // entry such as kHalfKana, so the loop below matches both lengths in the same way.
    uint8_t next = c.kind == kCellLead ? screen->cells[y][x + 1].byte : 0;
    for (const Glyph& g : {kHero, kSquare, kWall, kKana, kHalfKana}) {
      if (static_cast<uint8_t>(g.sjis[0]) == c.byte && static_cast<uint8_t>(g.sjis[1]) == next) {
        return g.utf8;
      }
    }
    return std::string(1, static_cast<char>(c.byte));
  }
  // Every visible cell of the buffer is on the model terminal, in its colours.
  void ExpectShows(ModelTerminal& t) {
    for (int y = 0; y < t.rows && y < kScreenRows; ++y) {
      for (int x = 0; x < t.columns && x < kScreenColumns; ++x) {
        const ScreenCell& c = screen->cells[y][x];
        const ModelTerminal::Cell& m = t.At(x, y);
        ASSERT_TRUE(m.written) << "cell " << x << "," << y << " never drawn";
        std::string want = Expected(x, y);
        // A double-byte character whose right half lies beyond the terminal cannot be shown, so a
        // blank is expected, as for one at x 68 on 69 columns.
        if (c.kind == kCellLead && x + 1 == t.columns) want = " ";
        if (want.empty()) {
          // A glyph drawn two wide covers this column, and one drawn narrow leaves the blank put
          // there before it. Both are correct.
          EXPECT_TRUE(m.continuation || m.glyph == " ") << x << "," << y;
        } else {
          EXPECT_EQ(m.glyph, want) << x << "," << y;
        }
      }
    }
  }

  std::unique_ptr<Presenter> presenter;
  std::unique_ptr<ScreenBuffer> screen;
};

// The parameter says whether the model terminal draws ambiguous glyphs two columns wide.
class PresenterLayoutTest : public PresenterTest, public ::testing::WithParamInterface<bool> {
 protected:
  void DrawMixed() {
    for (int y = 0; y < 20; ++y) {
      Write(0, y, y % 2 ? "  Hello  " : "#");
      // Walls fill two of every three places: in row 0, x 20 and 22 give 10 and 11, which leave a
      // remainder, while x 24 gives 12 and stays blank. The pattern shifts with each row.
      for (int x = 20; x < 60; x += 2) Write(x, y, (x / 2 + y) % 3 ? kWall.sjis : "  ");
    }
    Write(30, 7, kHero.sjis);
    Write(78, 0, kSquare.sjis, 15);
    Write(76, 1, kKana.sjis);
    Write(78, 1, kHero.sjis, 8);
    Write(10, 21, kHalfKana.sjis);
    Write(0, 24, "bottom line");
  }
};

TEST_P(PresenterLayoutTest, RepaintAndChangesShowTheBufferOnBothKindsOfTerminal) {
  DrawMixed();
  // The same terminal receives both frames, so the second check passes only if the bytes sent for
  // the changes correct what the first frame left.
  ModelTerminal terminal(kScreenColumns, kScreenRows, GetParam());
  terminal.Feed(Render());
  ExpectShows(terminal);
  // The hero steps right and a wall is cleared; the glyph at the edge changes.
  Write(30, 7, "  ");
  Write(32, 7, kHero.sjis);
  Write(20, 3, "  ");
  // An ambiguous glyph gives way to a fullwidth one in the last two columns. The next write hits
  // the right half of the character at x 78, so its left half has to turn blank.
  Write(78, 0, kWall.sjis);
  Write(79, 1, "x");
  terminal.Feed(Render());
  ExpectShows(terminal);
}

TEST_P(PresenterLayoutTest, SmallerTerminalShowsOnlyWhatFits) {
  DrawMixed();
  Write(68, 5, kHero.sjis);  // straddles the right edge of a 69-column terminal
  // Still at least 61 x 21, the smallest size at which the game is drawn instead of a note.
  ResizePresenter(*presenter, 69, 22);
  ModelTerminal terminal(69, 22, GetParam());
  terminal.Feed(Render());
  ExpectShows(terminal);
}

INSTANTIATE_TEST_SUITE_P(AmbiguousWidth, PresenterLayoutTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

TEST_F(PresenterTest, FullRepaintClearsInBlackAndDrawsEveryCell) {
  std::string out = Render();
  // The colours must come first, because the erase paints with whatever background is current.
  EXPECT_EQ(out.find("\x1b[0;37;40m\x1b[2J"), 0u);
  ModelTerminal terminal(kScreenColumns, kScreenRows, false);
  terminal.Feed(out);
  ExpectShows(terminal);
  for (const auto& c : terminal.cells) EXPECT_EQ(c.bg, 40);
}

TEST_F(PresenterTest, OneChangedCellCostsOneMoveAndItsByte) {
  Render();
  Write(10, 5, "X");
  // x 10, y 5 becomes row 6, column 11. No colour sequence is expected, since attribute 7 is what
  // the full repaint left in force.
  EXPECT_EQ(Render(), "\x1b[6;11HX");
  Write(11, 5, "Y");
  Write(12, 5, "Z");
  EXPECT_EQ(Render(), "\x1b[6;12HYZ") << "one move for a run of changed cells";
}

TEST_F(PresenterTest, NothingChangedSendsNothing) {
  Render();
  EXPECT_EQ(Render(), "");
  // Raises a write without altering the cell, so an empty frame shows that contents are compared.
  Write(0, 0, " ");  // rewritten with what is already shown
  EXPECT_EQ(Render(), "");
}

TEST_F(PresenterTest, AttributeChangeSendsOneColourSequence) {
  Render();
  Write(0, 2, "ABCDE", 15);
  std::string out = Render();
  EXPECT_EQ(out, "\x1b[3;1H\x1b[97;40mABCDE");
  Write(5, 2, "F", 15);
  EXPECT_EQ(Render(), "\x1b[3;6HF") << "the terminal keeps its colours between frames";
}

// Windows counts blue as 1 and red as 4, ANSI the other way round, so 1 becomes 34 and 4 becomes
// 31. The low four bits are the foreground and the next four the background: 0x1F is 15 on 1,
// giving 97 and 44, and 0xC0 is 0 on bright red, giving 30 and 101.
TEST_F(PresenterTest, WindowsAttributesBecomeAnsiColours) {
  struct Case {
    uint16_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {7, "\x1b[37;40m"},    {15, "\x1b[97;40m"},    {8, "\x1b[90;40m"},
      {1, "\x1b[34;40m"},    {4, "\x1b[31;40m"},     {6, "\x1b[33;40m"},
      {0x1F, "\x1b[97;44m"}, {0xC0, "\x1b[30;101m"}, {0x70, "\x1b[30;47m"},
  };
  Render();
  Write(0, 0, "z", 0x0A);  // leave the colours at something none of the cases uses
  Render();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute " << c.attribute);
    Write(0, 0, "a", c.attribute);
    std::string out = Render();
    EXPECT_NE(out.find(c.sgr), std::string::npos) << out;
    // Back to the colour no case uses, otherwise a case whose colours were already in force would
    // have no sequence to find.
    Write(0, 0, "z", 0x0A);
    Render();
  }
}

TEST_F(PresenterTest, DataBytesNeverReachTheTerminalAsControls) {
  // Every byte value as a single cell, and lone halves of double-byte characters.
  for (int b = 0; b < 256; ++b) {
    // Stored straight into the cells, 64 to a row, because writing them would join lead and trail
    // bytes and obey the line feed. Byte 0xB1 (177) lands at column 49 of row 2.
    screen->cells[b / 64][b % 64] = ScreenCell{static_cast<uint8_t>(b), kCellSingle, 7};
  }
  screen->cells[5][0] = ScreenCell{0x81, kCellLead, 7};   // lead without its trail
  screen->cells[5][3] = ScreenCell{0x9C, kCellTrail, 7};  // trail without its lead
  // The cells were filled without the buffer's own functions, so the change is marked by hand.
  ++screen->changeCount;
  std::string out = Render();
  ModelTerminal terminal(kScreenColumns, kScreenRows, false);
  terminal.Feed(out);
  // Control codes, DEL, bytes with no character of their own, and lead bytes standing alone: each
  // must show as one "?" so that the columns after it keep their place.
  const int placeholders[] = {0x00, 0x07, 0x08, 0x0A, 0x0D, 0x1B, 0x7F, 0x80,
                              0x9B, 0xA0, 0xFD, 0xFE, 0xFF, 0x81, 0xE0};
  for (int b : placeholders) {
    EXPECT_EQ(terminal.At(b % 64, b / 64).glyph, "?") << "byte " << b;
  }
  EXPECT_EQ(terminal.At(0x41 % 64, 0x41 / 64).glyph, "A");
  EXPECT_EQ(terminal.At(0xB1 % 64, 0xB1 / 64).glyph, kHalfKana.utf8);
  EXPECT_EQ(terminal.At(0, 5).glyph, "?");
  EXPECT_EQ(terminal.At(3, 5).glyph, "?");
}

// A terminal may draw an ambiguous glyph in one column or two. Both columns are blanked first,
// then the cursor goes back and the glyph is drawn, so a narrow glyph has a blank beside it
// instead of old contents. Glyphs of certain width need no such step.
TEST_F(PresenterTest, OnlyAmbiguousGlyphsUseTheTwoBlankTrick) {
  struct Case {
    const char* sjis;
    const char* utf8;
    bool padded;
  };
  const Case cases[] = {
      {"\x81\x9C", "\u25CF", true},   // ●
      {"\x81\xA1", "\u25A0", true},   // ■
      {"\x81\xA6", "\u203B", true},   // ※
      {"\x87\x40", "\u2460", true},   // ① (NEC row)
      {"\x83\xBF", "\u03B1", true},   // α
      {"\x84\x9F", "\u2500", true},   // ─
      {"\x8A\xBF", "\u6F22", false},  // 漢
      {"\x82\xA0", "\u3042", false},  // あ
      {"\x83\x41", "\u30A2", false},  // ア
      {"\x81\x94", "\uFF03", false},  // ＃
      {"\x81\x40", "\u3000", false},  // ideographic space
  };
  Render();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    Write(10, 3, c.sjis);
    std::string out = Render();
    std::string padded = std::string("\x1b[4;11H  \x1b[4;11H") + c.utf8;
    std::string direct = std::string("\x1b[4;11H") + c.utf8;
    EXPECT_EQ(out, c.padded ? padded : direct);
  }
}

TEST_F(PresenterTest, CharactersWithoutAFormShowPlaceholders) {
  Render();
  Write(0, 0, "\x85\x40");  // unassigned in code page 932
  // One "?" for each of the two columns, so the text behind the character does not shift.
  EXPECT_EQ(Render(), "\x1b[1;1H??");
  OpenPresenter(*presenter, "ISO-8859-1");
  // Takes whatever the reopened presenter has to send first, leaving just the changed character
  // for the next frame.
  Render();
  Write(0, 0, kKana.sjis);
  EXPECT_EQ(Render(), "\x1b[1;1H??") << "no Latin-1 form";
}

// Either dimension can be the one that falls short: 60 x 30 lacks one column and 80 x 20 lacks one
// row, while 61 x 21 fits exactly. The frame that fits must also contain "MORE", which was written
// while the note was up.
TEST_F(PresenterTest, TooSmallTerminalShowsNoteUntilItFits) {
  Write(0, 0, "GAME");
  ResizePresenter(*presenter, 60, 30);
  std::string note = Render();
  EXPECT_NE(note.find("61 x 21"), std::string::npos);
  EXPECT_NE(note.find("60 x 30"), std::string::npos);
  EXPECT_EQ(note.find("GAME"), std::string::npos);
  ModelTerminal small(60, 30, false);
  small.Feed(note);
  Write(0, 1, "MORE");
  EXPECT_EQ(Render(), "") << "the note stays while the game draws";
  ResizePresenter(*presenter, 80, 20);
  EXPECT_NE(Render().find("80 x 20"), std::string::npos);
  ResizePresenter(*presenter, 61, 21);
  ModelTerminal fits(61, 21, false);
  fits.Feed(Render());
  ExpectShows(fits);
}

// With autowrap off a terminal writes the rest of an uncut line over and over
// into its last column, so only a line cut at the edge ends as it should.
TEST_F(PresenterTest, NoteIsCutAtTheEdgeOfATinyTerminal) {
  ResizePresenter(*presenter, 12, 2);
  ModelTerminal tiny(12, 2, false);
  tiny.Feed(Render());
  // Exactly 12 characters, the width of the terminal. An uncut line would have replaced the last
  // one with its own ending.
  EXPECT_EQ(tiny.RowText(0), "Please enlar");
  EXPECT_EQ(tiny.RowText(1), "to at least ");
}

TEST_F(PresenterTest, SynchronizedOutputWrapsAFrameWhenTheTerminalHasIt) {
  presenter->syncOutput = true;
  std::string out = Render();
  EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);
  // The closing bracket is 8 bytes long, ESC included, and nothing may follow it.
  EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
  EXPECT_EQ(Render(), "") << "no empty frame";
}

TEST_F(PresenterTest, FarewellTextIsConvertedAndDefused) {
  char out[64];
  size_t n = ConvertShiftJisText(*presenter, "\x82\xA0 30\n\x1b]0;x\x07\x81\x9C", out, sizeof out);
  // The line feed survives, while ESC and BEL turn into "?". What is left of the title sequence is
  // then plain text.
  EXPECT_EQ(std::string(out, n), "\u3042 30\n?]0;x?\u25CF");
  // "ab" uses 2 of the 5 bytes and the kana needs 3 in UTF-8. That would fill the buffer to its
  // last byte, which already counts as not fitting.
  n = ConvertShiftJisText(*presenter, "ab\x82\xA0", out, 5);
  EXPECT_EQ(std::string(out, n), "ab") << "a character that does not fit is left out whole";
}

}  // namespace
