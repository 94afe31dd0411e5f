// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Presenter tests: the bytes sent to the terminal are replayed on a small model
// terminal (one that draws ambiguous-width glyphs one column wide, and one that
// draws them two wide) and checked against the emulated buffer, frame by frame:
// repaints, small changes, the four area transitions on two worlds, and
// fuzzed pairs of pictures, for kinds of terminal from the name table that
// differ in what they have; and that table's lookups.
#include "protocol/presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/screen_buffer.h"
#include "support/model_terminal.h"
#include "support/test_support.h"
#include "support/transition_replay.h"

namespace {

// The shared model terminal, failing the test on any byte a presenter must
// never send.
struct ModelTerminal : test::ModelTerminal {
  using test::ModelTerminal::ModelTerminal;
  void Feed(const std::string& out) { ASSERT_EQ(test::ModelTerminal::Feed(out), ""); }
};

// Every visible cell of the buffer is on the model terminal, in its colours.
void ExpectShows(ModelTerminal& t, const ScreenBuffer& screen) {
  for (const std::string& mismatch : test::PictureMismatches(t, screen, 5)) {
    ADD_FAILURE() << mismatch;
  }
}

struct Glyph {
  const char* sjis;
  const char* utf8;
};
constexpr Glyph kHero{"\x81\x9C", "\u25CF"};    // ● ambiguous
constexpr Glyph kSquare{"\x81\xA1", "\u25A0"};  // ■ ambiguous
constexpr Glyph kWall{"\x81\x94", "\uFF03"};    // ＃ fullwidth
constexpr Glyph kKana{"\x82\xA0", "\u3042"};    // あ wide
constexpr Glyph kHalfKana{"\xB1", "\uFF71"};    // ｱ one column

// Kinds of terminal that differ in what they have, by a name the table knows.
struct TerminalKind {
  const char* name;
  const char* term;
  bool colourErase;  // how the model terminal erases
};
constexpr TerminalKind kTerminalKinds[] = {
    {"Xterm", "xterm-256color", true},  // everything
    {"Tmux", "tmux-256color", false},   // no ECH, no colour erase
    {"LinuxConsole", "linux", true},    // scrolls with LF and RI
    {"Vt100", "vt100", false},          // no CHA, VPA, ICH or DCH
    {"Ansi", "ansi", false},            // no scroll region; CUB and CUD for BS and LF
    {"Unknown", "unknown", false},      // plain cursor positions only
};
void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << kind.term; }

class PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presenter = std::make_unique<Presenter>();
    OpenPresenter(*presenter);
    screen = std::make_unique<ScreenBuffer>();
    ClearScreenBuffer(*screen);
  }
  // A fresh presenter and screen, for the next row of a table.
  void Restart() { SetUp(); }

  void UseTerminal(const char* term) {
    SetPresenterAbilities(*presenter, TerminalAbilitiesFor(term));
  }
  void Write(int x, int y, const char* text, uint16_t attribute = 7) {
    MoveScreenCursor(*screen, x, y);
    SetScreenAttribute(*screen, attribute);
    WriteToScreen(*screen, text, std::strlen(text));
  }
  std::string Render() {
    size_t n = RenderScreen(*presenter, *screen);
    return std::string(presenter->out, n);
  }
  void ExpectShows(ModelTerminal& t) { ::ExpectShows(t, *screen); }

  std::unique_ptr<Presenter> presenter;
  std::unique_ptr<ScreenBuffer> screen;
};

class PresenterLayoutTest : public PresenterTest, public ::testing::WithParamInterface<bool> {
 protected:
  void DrawMixed() {
    for (int y = 0; y < 20; ++y) {
      Write(0, y, y % 2 ? "  Hello  " : "#");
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

TEST_P(PresenterLayoutTest, RepaintAndChangesShowTheBufferOnEveryKindOfTerminal) {
  for (const TerminalKind& kind : kTerminalKinds) {
    SCOPED_TRACE(kind.name);
    Restart();
    UseTerminal(kind.term);
    DrawMixed();
    ModelTerminal terminal(kScreenColumns, kScreenRows, GetParam());
    terminal.colourErase = kind.colourErase;
    terminal.monochrome = !presenter->abilities.colours;
    terminal.Feed(Render());
    ExpectShows(terminal);
    // The hero steps right and a wall is cleared; the glyph at the edge changes.
    Write(30, 7, "  ");
    Write(32, 7, kHero.sjis);
    Write(20, 3, "  ");
    Write(78, 0, kWall.sjis);
    Write(79, 1, "x");
    terminal.Feed(Render());
    ExpectShows(terminal);
  }
}

TEST_P(PresenterLayoutTest, SmallerTerminalShowsOnlyWhatFits) {
  DrawMixed();
  Write(68, 5, kHero.sjis);  // straddles the right edge of a 69-column terminal
  ResizePresenter(*presenter, 69, 22);
  ModelTerminal terminal(69, 22, GetParam());
  terminal.Feed(Render());
  ExpectShows(terminal);
}

INSTANTIATE_TEST_SUITE_P(AmbiguousWidth, PresenterLayoutTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

TEST_F(PresenterTest, FullRepaintClearsInBlackAndDrawsEveryCell) {
  std::string out = Render();
  EXPECT_EQ(out.find("\x1b[0;37;40m\x1b[2J"), 0u);
  ModelTerminal terminal(kScreenColumns, kScreenRows, false);
  terminal.Feed(out);
  ExpectShows(terminal);
  for (const auto& c : terminal.cells) EXPECT_EQ(c.bg, 40);
}

TEST_F(PresenterTest, OneChangedCellCostsOneMoveAndItsByte) {
  Render();
  Write(10, 5, "X");
  EXPECT_EQ(Render(), "\x1b[6;11HX");
  Write(11, 5, "Y");
  Write(12, 5, "Z");
  EXPECT_EQ(Render(), "YZ") << "the cursor is where the last frame left it";
}

TEST_F(PresenterTest, NothingChangedSendsNothing) {
  Render();
  EXPECT_EQ(Render(), "");
  Write(0, 0, " ");  // rewritten with what is already shown
  EXPECT_EQ(Render(), "");
}

TEST_F(PresenterTest, AttributeChangeSendsOneColourSequence) {
  Render();
  Write(0, 2, "ABCDE", 15);
  std::string out = Render();
  EXPECT_EQ(out, "\x1b[3H\x1b[97;40mABCDE");
  Write(5, 2, "F", 15);
  EXPECT_EQ(Render(), "F") << "the terminal keeps its colours between frames";
}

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
    Write(0, 0, "z", 0x0A);
    Render();
  }
}

// NO_COLOR: the terminal's own colours, with the bright bit as bold.
TEST_F(PresenterTest, WithoutColoursOnlyNormalAndBoldAreWritten) {
  presenter->monochrome = true;
  const std::regex colour("\x1b\\[[0-9;]*(3[0-9]|4[0-9]|9[0-7]|10[0-7])[;m]");
  std::string out = Render();
  EXPECT_EQ(out.find("\x1b[0m\x1b[2J"), 0u) << "cleared in the terminal's own colours";
  EXPECT_FALSE(std::regex_search(out, colour)) << out;
  struct Case {
    uint16_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {15, "\x1b[0;1m"}, {7, "\x1b[0m"}, {8, "\x1b[0;1m"}, {0x70, "\x1b[0m"}, {0x1F, "\x1b[0;1m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute " << c.attribute);
    Write(0, 0, "a", c.attribute);
    out = Render();
    EXPECT_NE(out.find(c.sgr), std::string::npos) << out;
    EXPECT_FALSE(std::regex_search(out, colour)) << out;
  }
}

TEST_F(PresenterTest, DataBytesNeverReachTheTerminalAsControls) {
  // Every byte value as a single cell, and lone halves of double-byte characters.
  for (int b = 0; b < 256; ++b) {
    screen->cells[b / 64][b % 64] = ScreenCell{static_cast<uint8_t>(b), kCellSingle, 7};
  }
  screen->cells[5][0] = ScreenCell{0x81, kCellLead, 7};   // lead without its trail
  screen->cells[5][3] = ScreenCell{0x9C, kCellTrail, 7};  // trail without its lead
  // A left half whose byte is no lead byte: the glyph table has no row for it
  // (the sanitizer build sees any read past the table).
  screen->cells[5][6] = ScreenCell{0x60, kCellLead, 7};
  screen->cells[5][7] = ScreenCell{0x81, kCellTrail, 7};
  ++screen->changeCount;
  for (const TerminalKind& kind : kTerminalKinds) {
    SCOPED_TRACE(kind.name);
    UseTerminal(kind.term);
    ForgetTerminalContent(*presenter);
    std::string out = Render();
    ModelTerminal terminal(kScreenColumns, kScreenRows, false);
    terminal.colourErase = kind.colourErase;
    terminal.monochrome = !presenter->abilities.colours;
    terminal.Feed(out);
    const int placeholders[] = {0x00, 0x07, 0x08, 0x0A, 0x0D, 0x1B, 0x7F, 0x80,
                                0x9B, 0xA0, 0xFD, 0xFE, 0xFF, 0x81, 0xE0};
    for (int b : placeholders) {
      EXPECT_EQ(terminal.At(b % 64, b / 64).glyph, "?") << "byte " << b;
    }
    EXPECT_EQ(terminal.At(0x41 % 64, 0x41 / 64).glyph, "A");
    EXPECT_EQ(terminal.At(0xB1 % 64, 0xB1 / 64).glyph, kHalfKana.utf8);
    EXPECT_EQ(terminal.At(0, 5).glyph, "?");
    EXPECT_EQ(terminal.At(3, 5).glyph, "?");
    EXPECT_EQ(terminal.At(6, 5).glyph, "?");
    EXPECT_EQ(terminal.At(7, 5).glyph, "?");
  }
}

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
  // With relative moves the way back over the blanks is two backspaces.
  UseTerminal("xterm");
  Write(10, 3, kHero.sjis);
  Write(20, 3, "ab");
  Render();
  Write(10, 3, kSquare.sjis);
  EXPECT_EQ(Render(), std::string("\x1b[11G  \b\b") + kSquare.utf8);
}

TEST_F(PresenterTest, CharactersWithoutAFormShowPlaceholders) {
  Render();
  Write(0, 0, "\x85\x40");  // unassigned in code page 932
  EXPECT_EQ(Render(), "\x1b[H??");
}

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

TEST_F(PresenterTest, RequiredSizeRaisesTheLeastSizeButNeverLowersIt) {
  Write(0, 23, "STATUS");
  ResizePresenter(*presenter, 80, 21);
  EXPECT_EQ(Render().find("x 21"), std::string::npos) << "the plain game fits 80 x 21";
  RequirePresenterSize(*presenter, 61, 24);
  std::string note = Render();
  EXPECT_NE(note.find("61 x 24"), std::string::npos);
  EXPECT_NE(note.find("80 x 21"), std::string::npos);
  ResizePresenter(*presenter, 61, 24);
  ModelTerminal fits(61, 24, false);
  fits.Feed(Render());
  ExpectShows(fits);
  EXPECT_EQ(fits.At(0, 23).glyph, "S");

  RequirePresenterSize(*presenter, 10, 5);
  ResizePresenter(*presenter, 60, 21);
  EXPECT_NE(Render().find("61 x 21"), std::string::npos);
}

// With autowrap off a terminal writes the rest of an uncut line over and over
// into its last column, so only a line cut at the edge ends as it should.
TEST_F(PresenterTest, NoteIsCutAtTheEdgeOfATinyTerminal) {
  ResizePresenter(*presenter, 12, 2);
  ModelTerminal tiny(12, 2, false);
  tiny.Feed(Render());
  EXPECT_EQ(tiny.RowText(0), "Please enlar");
  EXPECT_EQ(tiny.RowText(1), "to at least ");
}

TEST_F(PresenterTest, SynchronizedOutputWrapsAFrameWhenTheTerminalHasIt) {
  presenter->syncOutput = true;
  std::string out = Render();
  EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
  EXPECT_EQ(Render(), "") << "no empty frame";
}

TEST_F(PresenterTest, FarewellTextIsConvertedAndDefused) {
  char out[64];
  size_t n = ConvertShiftJisText(*presenter, "\x82\xA0 30\n\x1b]0;x\x07\x81\x9C", out, sizeof out);
  EXPECT_EQ(std::string(out, n), "\u3042 30\n?]0;x?\u25CF");
  n = ConvertShiftJisText(*presenter, "ab\x82\xA0", out, 5);
  EXPECT_EQ(std::string(out, n), "ab") << "a character that does not fit is left out whole";
}

// ---------------------------------------------------------------------------
// Knowing the terminal
// ---------------------------------------------------------------------------

// The rows themselves are held to the terminfo entries by the POSIX backend's tests.
TEST(TerminalAbilitiesTest, NamesFindTheirRowOrTheirBaseNamesRow) {
  const TerminalAbilities none{};
  struct Case {
    const char* term;
    const char* row;  // the known name whose row it takes; null for none
  };
  const Case cases[] = {
      {"xterm-256color", "xterm-256color"},
      {"xterm-ghostty", "xterm"},
      {"xterm-kitty", "xterm-kitty"},
      {"xterm-kitty-extra", "xterm-kitty"},
      {"tmux-direct", "tmux"},
      {"linux-16color", "linux"},
      {"xtermish", nullptr},
      {"screen.xterm-256color", nullptr},
      {"unknown", nullptr},
      {"", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term == nullptr ? "(unset)" : c.term);
    EXPECT_TRUE(TerminalAbilitiesFor(c.term) ==
                (c.row == nullptr ? none : TerminalAbilitiesFor(c.row)));
  }
  EXPECT_FALSE(TerminalAbilitiesFor("xterm-kitty") == TerminalAbilitiesFor("xterm"));
  EXPECT_TRUE(TerminalAbilitiesFor("xterm").backgroundErase);
  EXPECT_FALSE(TerminalAbilitiesFor("dumb").cursorLeft.Has());
  EXPECT_STREQ(TerminalAbilitiesFor("dumb").cursorDown.text, "\n");
}

TEST(TerminalAbilitiesTest, ControlStringsLoseOnlyDefaultParameters) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"\x1b[1P", "\x1b[P"},  {"\x1b[1@", "\x1b[@"},    {"\x1b[1S", "\x1b[S"},
      {"\x1b[0K", "\x1b[K"},  {"\x1b[1K", "\x1b[1K"},  // EL 1 erases the line's start
      {"\x1b[2P", "\x1b[2P"}, {"\x1b[10P", "\x1b[10P"}, {"\x1b[1;1H", "\x1b[1;1H"},
      {"\x1b[1m", "\x1b[1m"}, {"\x1bM", "\x1bM"},       {"\r", "\r"},
      {"\x1b[P", "\x1b[P"},   {"0123456789ab", ""},  // longer than the record holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(std::string(MakeControlString(c.text).text), c.want);
  }
  char out[kCsiCapacity];
  EXPECT_EQ(WriteCsi(out, 'r', 1, 25), 7u);
  EXPECT_STREQ(out, "\x1b[1;25r");
  EXPECT_EQ(WriteCsi(out, 'C', 1), 4u);
  EXPECT_STREQ(out, "\x1b[1C") << "every number written out";
}

// ---------------------------------------------------------------------------
// Cheaper writes
// ---------------------------------------------------------------------------

// After a change that leaves the cursor at (fromX, fromY), a change at
// (toX, toY) costs the shortest move there and the cell.
TEST_F(PresenterTest, MovesAreTheShortestTheTerminalUnderstands) {
  struct Case {
    const char* term;
    const char* name;
    int fromX, fromY, toX, toY;
    const char* move;
  };
  const Case cases[] = {
      {"xterm-256color", "next cell", 10, 5, 11, 5, ""},
      {"xterm-256color", "forward on the row", 10, 5, 20, 5, "\x1b[9C"},
      {"xterm-256color", "back a little", 10, 5, 8, 5, "\b\b\b"},
      {"xterm-256color", "back far", 30, 5, 2, 5, "\x1b[3G"},
      {"xterm-256color", "start of the next row", 30, 5, 0, 6, "\n\r"},
      {"xterm-256color", "same column below", 10, 5, 11, 7, "\n\n"},
      {"xterm-256color", "far below", 10, 2, 11, 20, "\x1b[21d"},
      {"xterm-256color", "above", 10, 9, 40, 3, "\x1b[4;41H"},
      {"xterm-256color", "start of a row above", 10, 9, 0, 3, "\x1b[4H"},
      // No CHA or VPA.
      {"vt100", "back far", 30, 5, 2, 5, "\r\x1b[2C"},
      {"vt100", "far below", 10, 2, 11, 20, "\x1b[21;12H"},
      // The terminal's own BS and LF, where they are the shortest.
      {"ansi", "back one", 10, 5, 10, 5, "\x1b[D"},
      {"ansi", "back a little", 10, 5, 8, 5, "\x1b[9G"},
      {"ansi", "the row below", 10, 5, 11, 6, "\x1b[B"},
      {"dumb", "start of the next row", 30, 5, 0, 6, "\n\r"},
      {"dumb", "forward on the row", 10, 5, 20, 5, "\x1b[6;21H"},
      {"unknown", "start of the next row", 30, 5, 0, 6, "\x1b[7H"},
      // With autowrap off the cursor stays at the last column once written
      // there; a move back from it is not made (kitty counts from beyond it).
      {"xterm-256color", "below the last column", 79, 5, 79, 6, "\n"},
      {"xterm-256color", "back from the last column", 79, 5, 77, 5, "\x1b[78G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.name);
    Restart();
    UseTerminal(c.term);
    Render();
    Write(c.fromX, c.fromY, "a");
    Render();
    Write(c.toX, c.toY, "b");
    EXPECT_EQ(Render(), std::string(c.move) + "b");
  }
}

// REP repeats the glyph just written where that is shorter than writing the
// copies that changed: one-byte characters where the entry grants REP, any
// character only on the terminals that repeat any correctly.
TEST_F(PresenterTest, RunsOfOneGlyphAreRepeatedWhereTheTerminalRepeatsThem) {
  const auto times = [](const char* glyph, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += glyph;
    return text;
  };
  struct Case {
    const char* name;
    const char* term;
    std::string before;  // shown at column 0 of row 3 first
    std::string after;
    uint16_t attribute;
    std::string sent;  // after the move there
  };
  const Case cases[] = {
      {"a long ASCII run", "xterm-256color", "", times("#", 10), 7, "#\x1b[9b"},
      {"six, one byte shorter", "xterm-256color", "", times("#", 6), 7, "#\x1b[5b"},
      {"five, no shorter", "xterm-256color", "", times("#", 5), 7, "#####"},
      {"up to the last copy that changed", "xterm-256color", "# # # # # ", times("#", 9), 7,
       "#\x1b[6b"},
      {"wide glyphs on xterm", "xterm-256color", "", times(kWall.sjis, 5), 7, times(kWall.utf8, 5)},
      {"wide glyphs on kitty", "xterm-kitty", "", times(kWall.sjis, 5), 7,
       std::string(kWall.utf8) + "\x1b[4b"},
      {"half-width kana on alacritty", "alacritty", "", times(kHalfKana.sjis, 6), 7,
       std::string(kHalfKana.utf8) + "\x1b[5b"},
      {"no REP in the entry", "tmux-256color", "", times("#", 10), 7, times("#", 10)},
      {"in colour", "xterm-256color", "", times("#", 10), 0x1F, "\x1b[97;44m#\x1b[9b"},
  };
  const auto endsWith = [](const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    UseTerminal(c.term);
    ModelTerminal terminal(kScreenColumns, kScreenRows, false);
    terminal.colourErase = presenter->abilities.backgroundErase;
    Write(0, 3, c.before.c_str());
    terminal.Feed(Render());
    Write(0, 3, c.after.c_str(), c.attribute);
    const std::string out = Render();
    EXPECT_TRUE(endsWith(out, c.sent)) << testing::PrintToString(out);
    EXPECT_LT(out.size() - c.sent.size(), 8u) << "no more than a move before";
    terminal.Feed(out);
    ExpectShows(terminal);
  }
  // A run of two colours is two runs.
  Restart();
  UseTerminal("xterm-256color");
  Render();
  Write(0, 3, times("#", 8).c_str());
  Write(8, 3, times("#", 8).c_str(), 15);
  EXPECT_TRUE(endsWith(Render(), "#\x1b[7b\x1b[97;40m#\x1b[7b"));
}

// An entry without colours (the VT100's, and NO_COLOR anywhere) is drawn in
// the terminal's own colours, bright in bold, and then the terminal's erase
// leaves the game's blanks whatever the entry says of colour erase.
TEST_F(PresenterTest, WithoutColoursTheTerminalsOwnAreUsedAndEraseIsSafe) {
  const std::regex colour("\x1b\\[[0-9;]*(3[0-9]|4[0-9]|9[0-7]|10[0-7])[;m]");
  struct Case {
    const char* term;
    bool noColourAsked;
    bool colours;  // drawn in colour
  };
  const Case cases[] = {
      {"vt100", false, false},        {"vt220", false, false}, {"dumb", false, false},
      {"tmux-256color", true, false}, {"linux", false, true},  {"xterm-256color", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    Restart();
    UseTerminal(c.term);
    presenter->monochrome = c.noColourAsked;
    ModelTerminal terminal(kScreenColumns, kScreenRows, false);
    terminal.colourErase = presenter->abilities.backgroundErase;
    terminal.monochrome = !c.colours;
    Write(0, 2, "a line of text that the next frame clears", 7);
    Write(0, 4, "bright", 15);
    std::string out = Render();
    terminal.Feed(out);
    ExpectShows(terminal);
    EXPECT_EQ(std::regex_search(out, colour), c.colours) << out;
    Write(10, 2, std::string(40, ' ').c_str());
    out = Render();
    terminal.Feed(out);
    ExpectShows(terminal);
    const bool erases = presenter->abilities.eraseLine.Has() &&
                        (!c.colours || presenter->abilities.backgroundErase);
    EXPECT_EQ(out.find("\x1b[K") != std::string::npos, erases) << out;
  }
}

// Rows that change at both ends, as a sideways scroll leaves them (a shift
// at the start and the seam of two areas far to the right), are written in
// two sweeps: the shifts row after row, then the right ends down the screen.
TEST_F(PresenterTest, RowsChangedAtBothEndsAreWrittenInTwoSweeps) {
  UseTerminal("xterm-256color");
  ModelTerminal terminal(kScreenColumns, kScreenRows, false);
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  for (int y = 0; y < 10; ++y) {
    Write(0, y, text.c_str());
    Write(58, y, "x");
  }
  terminal.Feed(Render());
  for (int y = 0; y < 10; ++y) {
    Write(0, y, (text.substr(1) + " ").c_str());
    Write(58, y, "y");
  }
  const std::string out = Render();
  terminal.Feed(out);
  ExpectShows(terminal);
  // The shift pulled each x to column 57: a blank there, then the y.
  EXPECT_NE(out.find("\x1b[P\n\x1b[P\n"), std::string::npos) << "the shifts in one sweep";
  EXPECT_NE(out.find(" y\n\b\b y\n\b\b y"), std::string::npos) << "the ends in another";
  EXPECT_LT(out.size(), 10u * 10) << "a row in one sweep costs 12 bytes";
}

TEST_F(PresenterTest, ShortUnchangedGapsAreRewrittenAndBlankRunsErased) {
  UseTerminal("xterm-256color");
  Write(0, 4, "abcdefghijklmnopqrstuvwxyz0123456789");
  Write(0, 6, "abcdefghijklmnopqrstuvwxyz0123456789");
  Render();
  Write(3, 4, "X");
  Write(5, 4, "Y");
  EXPECT_EQ(Render(), "\x1b[5;4HXeY") << "rewriting one cell is shorter than a move";
  Write(10, 4, "            ");  // twelve blanks inside the row
  EXPECT_EQ(Render(), "\x1b[4C\x1b[12X");
  Write(20, 6, "                ");  // the rest of the row blank
  EXPECT_EQ(Render(), "\x1b[7;21H\x1b[K");
  ModelTerminal terminal(kScreenColumns, kScreenRows, false);
  ForgetTerminalContent(*presenter);
  terminal.Feed(Render());
  ExpectShows(terminal);
}

// ---------------------------------------------------------------------------
// Scrolling and shifting
// ---------------------------------------------------------------------------

// Twenty rows of distinct text, moved by `shift` rows and `columnShift` columns.
void DrawBand(ScreenBuffer& screen, int shift, int columnShift) {
  for (int y = 0; y < 20; ++y) {
    std::string line;
    for (int x = 0; x < 60; ++x) {
      int cell = (y + shift) * 7 + x + columnShift;
      line += (cell % 5 == 0) ? ' ' : static_cast<char>('A' + (cell * 3 + y + shift) % 26);
    }
    MoveScreenCursor(screen, 0, y);
    WriteToScreen(screen, line.c_str(), line.size());
  }
}

TEST_F(PresenterTest, RowsMovedByOneLineScrollInARegion) {
  struct Case {
    const char* term;
    int shift;
    const char* scroll;  // the sequence that scrolls
  };
  const Case cases[] = {
      {"xterm", 1, "\x1b[S"},
      {"xterm", -1, "\x1b[T"},
      {"linux", 1, "\n"},
      {"linux", -1, "\x1bM"},
      {"vt220", 1,
       "\x1b"
       "D"},  // its own spelling: IND
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.shift > 0 ? " up" : " down"));
    Restart();
    UseTerminal(c.term);
    ModelTerminal terminal(kScreenColumns, kScreenRows, false);
    terminal.monochrome = !presenter->abilities.colours;
    DrawBand(*screen, 0, 0);
    Write(0, 22, "status line");
    terminal.Feed(Render());
    DrawBand(*screen, c.shift, 0);
    std::string out = Render();
    terminal.Feed(out);
    ExpectShows(terminal);
    EXPECT_EQ(out.find("\x1b[1;20r"), 0u) << "the region is the band";
    EXPECT_NE(out.find(c.scroll), std::string::npos);
    EXPECT_LT(out.size(), 100u) << "only the entering row is written";
    // The next frame scrolls in the same region without setting it again.
    DrawBand(*screen, 2 * c.shift, 0);
    out = Render();
    terminal.Feed(out);
    ExpectShows(terminal);
    EXPECT_EQ(out.find("r"), std::string::npos);
    EXPECT_LT(out.size(), 100u);
    // A repaint puts the whole screen back as the region.
    ForgetTerminalContent(*presenter);
    out = Render();
    EXPECT_EQ(out.find("\x1b[r"), 0u);
    terminal.Feed(out);
    EXPECT_EQ(terminal.top, 0);
    EXPECT_EQ(terminal.bottom, kScreenRows - 1);
    ExpectShows(terminal);
  }
}

// A band is scrolled only where that comes out shorter than not: rows moved
// sideways on a terminal without shifts look, cell by cell, no worse moved
// up a row, but a scroll gains nothing there.
TEST_F(PresenterTest, RowsMovedSidewaysAreNotScrolled) {
  const std::regex region("\x1b\\[[0-9]+;[0-9]+r");
  for (const char* term : {"vt100", "xterm-256color"}) {
    SCOPED_TRACE(term);
    Restart();
    UseTerminal(term);
    ModelTerminal terminal(kScreenColumns, kScreenRows, false);
    terminal.monochrome = !presenter->abilities.colours;
    std::mt19937 random(7);
    std::string rows[20];
    for (std::string& row : rows) {
      for (int x = 0; x < 60; ++x) row += random() % 3 == 0 ? '#' : ' ';
    }
    for (int shift = 0; shift < 6; ++shift) {
      for (int y = 0; y < 20; ++y) {
        Write(0, y, (std::string(static_cast<size_t>(shift), ' ') + rows[y]).c_str());
      }
      const std::string out = Render();
      terminal.Feed(out);
      ExpectShows(terminal);
      if (shift > 0) {
        EXPECT_FALSE(std::regex_search(out, region)) << "frame " << shift;
      }
    }
  }
}

TEST_F(PresenterTest, RowsMovedByOneColumnShift) {
  struct Case {
    int columnShift;
    const char* sequence;
  };
  const Case cases[] = {{1, "\x1b[P"}, {-1, "\x1b[@"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence + 1);
    Restart();
    UseTerminal("xterm");
    ModelTerminal terminal(kScreenColumns, kScreenRows, false);
    DrawBand(*screen, 0, 0);
    terminal.Feed(Render());
    DrawBand(*screen, 0, c.columnShift);
    std::string out = Render();
    terminal.Feed(out);
    ExpectShows(terminal);
    size_t shifts = 0;
    for (size_t at = out.find(c.sequence); at != std::string::npos;
         at = out.find(c.sequence, at + 1)) {
      ++shifts;
    }
    EXPECT_EQ(shifts, 20u) << "one shift per row";
    EXPECT_LT(out.size(), 20u * 16) << "a shift, a move and the entering cell per row";
  }
}

TEST_P(PresenterLayoutTest, ShiftingAtAWideGlyphNeverSplitsIt) {
  // Rows of wide glyphs moved by one column, on both kinds of ambiguous
  // width, to the row's start and back; on the long one a shift is the
  // cheapest way, and it brings a wide glyph to the cursor.
  std::string walls;
  for (int i = 0; i < 20; ++i) walls += kWall.sjis;
  const std::string rows[] = {"\x81\x94\x81\x94\x81\x94 ab", "\x81\x9C\x96\xD8\x81\x94 cd",
                              walls + " ef"};
  const std::string blanks(60, ' ');
  for (const TerminalKind& kind : kTerminalKinds) {
    SCOPED_TRACE(kind.name);
    Restart();
    UseTerminal(kind.term);
    ModelTerminal terminal(kScreenColumns, kScreenRows, GetParam());
    terminal.colourErase = kind.colourErase;
    terminal.monochrome = !presenter->abilities.colours;
    for (int y = 0; y < 3; ++y) Write(1, y, rows[y].c_str());
    terminal.Feed(Render());
    for (int shift : {-1, 1, 1, -1}) {
      for (int y = 0; y < 3; ++y) {
        Write(0, y, blanks.c_str());
        Write(1 + shift, y, rows[y].c_str());
      }
      terminal.Feed(Render());
      ExpectShows(terminal);
      for (int y = 0; y < 3; ++y) {
        Write(0, y, blanks.c_str());
        Write(1, y, rows[y].c_str());
      }
      terminal.Feed(Render());
      ExpectShows(terminal);
    }
  }
}

// ---------------------------------------------------------------------------
// Transitions and fuzzed pictures on the model terminal
// ---------------------------------------------------------------------------

class PresenterTransitionTest : public test::GameTest,
                                public ::testing::WithParamInterface<TerminalKind> {};

TEST_P(PresenterTransitionTest, EveryFrameOfEveryTransitionShowsTheBuffer) {
  auto presenter = std::make_unique<Presenter>();
  OpenPresenter(*presenter);
  SetPresenterAbilities(*presenter, TerminalAbilitiesFor(GetParam().term));
  const test::TransitionControls controls =
      test::ReplayEveryTransition(*presenter, GetParam().colourErase, &console_);
  const std::set<std::string> allowed = test::AllowedControls(presenter->abilities);
  for (const std::set<std::string>& used : controls.used) {
    EXPECT_EQ(test::ControlsBeyond(used, allowed), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, PresenterTransitionTest, ::testing::ValuesIn(kTerminalKinds),
                         [](const auto& info) { return std::string(info.param.name); });

class PresenterFuzzTest : public PresenterTest, public ::testing::WithParamInterface<TerminalKind> {
 protected:
  // A random row of text: ASCII, blanks, wide and ambiguous double-byte
  // characters and half-width kana, in a few colours.
  void RandomRow(std::mt19937& random, int y) {
    static const char* pieces[] = {"#",        " ",        "  ",       "ab",       "\xB1",
                                   kWall.sjis, kHero.sjis, kKana.sjis, "\x96\xD8", kSquare.sjis};
    static const uint16_t colours[] = {7, 7, 7, 15, 0x1F, 8};
    int x = 0;
    MoveScreenCursor(*screen, 0, y);
    while (x < kScreenColumns - 2) {
      SetScreenAttribute(*screen, colours[random() % std::size(colours)]);
      const char* piece = pieces[random() % std::size(pieces)];
      WriteToScreen(*screen, piece, std::strlen(piece));
      x = screen->cursorX;
      if (screen->cursorY != y) break;
    }
  }
  // Moves row y's cells by one column, as a transition frame does.
  void ShiftRow(int y, int by) {
    ScreenCell row[kScreenColumns];
    std::memcpy(row, screen->cells[y], sizeof row);
    for (int x = 0; x < kScreenColumns; ++x) {
      int from = x - by;
      screen->cells[y][x] =
          from >= 0 && from < kScreenColumns ? row[from] : ScreenCell{' ', kCellSingle, 7};
    }
    // Halves cut at the ends become blanks, as the console would leave them.
    for (int x : {0, kScreenColumns - 1}) {
      if (screen->cells[y][x].kind != kCellSingle) screen->cells[y][x] = {' ', kCellSingle, 7};
    }
    ++screen->changeCount;
  }
};

TEST_P(PresenterFuzzTest, RandomPicturePairsShowTheBuffer) {
  UseTerminal(GetParam().term);
  const std::set<std::string> allowed = test::AllowedControls(presenter->abilities);
  struct Size {
    int columns, rows;
  };
  const Size sizes[] = {{80, 25}, {100, 30}, {70, 22}};
  std::mt19937 random(1234);
  for (const Size& size : sizes) {
    for (bool ambiguousWide : {false, true}) {
      SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                   (ambiguousWide ? " wide" : " narrow"));
      ResizePresenter(*presenter, size.columns, size.rows);
      ModelTerminal terminal(size.columns, size.rows, ambiguousWide);
      terminal.colourErase = GetParam().colourErase;
      terminal.monochrome = !presenter->abilities.colours;
      for (int y = 0; y < kScreenRows; ++y) RandomRow(random, y);
      terminal.Feed(Render());
      ExpectShows(terminal);
      for (int round = 0; round < 60 && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int top = static_cast<int>(random() % 10);
        int bottom = top + 2 + static_cast<int>(random() % 12);
        switch (random() % 4) {
          case 0: {  // a band scrolled by one line
            bool up = random() % 2;
            if (up) {
              std::memmove(screen->cells[top], screen->cells[top + 1],
                           sizeof(screen->cells[0]) * static_cast<size_t>(bottom - top));
              RandomRow(random, bottom);
            } else {
              std::memmove(screen->cells[top + 1], screen->cells[top],
                           sizeof(screen->cells[0]) * static_cast<size_t>(bottom - top));
              RandomRow(random, top);
            }
            break;
          }
          case 1:  // rows moved by one column
            for (int y = top; y <= bottom; ++y) ShiftRow(y, random() % 2 ? 1 : -1);
            break;
          case 2:  // scattered edits
            for (int i = 0; i < 12; ++i) {
              MoveScreenCursor(*screen, static_cast<int>(random() % 78),
                               static_cast<int>(random() % kScreenRows));
              const char* edits[] = {" ", "x", kHero.sjis, kWall.sjis, "  ", "\xB1"};
              const char* e = edits[random() % std::size(edits)];
              WriteToScreen(*screen, e, std::strlen(e));
            }
            break;
          default:  // new rows
            for (int y = top; y <= bottom; ++y) RandomRow(random, y);
            break;
        }
        ++screen->changeCount;
        std::string out = Render();
        terminal.Feed(out);
        ExpectShows(terminal);
        EXPECT_EQ(test::ControlsBeyond(terminal.used, allowed), "");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, PresenterFuzzTest, ::testing::ValuesIn(kTerminalKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
