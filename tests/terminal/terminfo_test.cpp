// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The terminal's abilities from terminfo: what the reader makes of an entry
// that spells things its own way, the name table held to the entries of the
// names it knows, and the presenter, given what terminfo says of each terminal
// of a table, showing every transition exactly with the sequences that
// terminal has. The entries are Debian's ncurses-base, ncurses-term,
// foot-terminfo and kitty-terminfo, which the test command installs.
#include "terminal/terminfo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "protocol/presenter.h"
#include "support/model_terminal.h"
#include "support/test_support.h"
#include "support/transition_crossings.h"
#include "support/transition_replay.h"

namespace {

// The record as one line, so a difference shows as a readable diff.
std::string Describe(const TerminalAbilities& a) {
  std::ostringstream out;
  const auto text = [&out](const char* name, const ControlString& c) {
    out << name << "=" << testing::PrintToString(std::string(c.text)) << " ";
  };
  const auto flag = [&out](const char* name, bool on) { out << name << "=" << on << " "; };
  text("cr", a.carriageReturn);
  text("cub1", a.cursorLeft);
  text("cud1", a.cursorDown);
  flag("cuf", a.cursorForward);
  flag("hpa", a.columnAddress);
  flag("vpa", a.rowAddress);
  flag("csr", a.scrollRegion);
  text("ind", a.scrollForward);
  text("ri", a.scrollReverse);
  flag("indn/rin", a.scrollUpDown);
  text("ich", a.insertCharacter);
  text("dch", a.deleteCharacter);
  flag("ech", a.eraseCharacters);
  text("el", a.eraseLine);
  flag("bce", a.backgroundErase);
  flag("colors", a.colours);
  flag("rep", a.repeat);
  flag("rep of any character", a.repeatAnyCharacter);
  return out.str();
}

// An entry compiled into a database of the test's own, found through TERMINFO.
class TerminfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = test::MakeScratchDirectory();
    const char* previous = std::getenv("TERMINFO");
    hadTerminfo_ = previous != nullptr;
    if (hadTerminfo_) previousTerminfo_ = previous;
  }
  void TearDown() override {
    if (hadTerminfo_) {
      setenv("TERMINFO", previousTerminfo_.c_str(), 1);
    } else {
      unsetenv("TERMINFO");
    }
    test::RemoveTree(scratch_);
  }
  // Compiles `source` with tic into the scratch database and uses it.
  void Compile(const std::string& source) {
    const std::filesystem::path file = scratch_ / "entry.src";
    std::ofstream(file) << source;
    const std::filesystem::path database = scratch_ / "terminfo";
    const std::string command =
        "tic -x -o '" + database.string() + "' '" + file.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    setenv("TERMINFO", database.c_str(), 1);
  }

  std::filesystem::path scratch_;
  bool hadTerminfo_ = false;
  std::string previousTerminfo_;
};

TEST_F(TerminfoTest, AnEntrysOwnSpellingsAreKeptAndOthersMustMatchThePresenters) {
  Compile(
      "kgtest|a terminal spelling things its own way,\n"
      "\tcr=\\r, cub1=\\E[D, cud1=\\E[B, cuf=\\E[%p1%dC,\n"
      "\thpa=\\E[%i%p1%d`, vpa=\\E[%p1%{1}%+%dd, csr=\\E[%i%p1%d;%p2%dr$<5>,\n"
      "\tind=\\ED, ri=\\EM$<2/>, indn=\\E[%p1%dS, dch=\\E[%p1%dP,\n"
      "\tich1=\\E[@, smir=\\E[4h, rmir=\\E[4l, ech=\\E[%p1%ds, el=\\E[0K, bce,\n");
  TerminalAbilities want{};
  want.carriageReturn = MakeControlString("\r");
  want.cursorLeft = MakeControlString("\x1b[D");  // its own BS
  want.cursorDown = MakeControlString("\x1b[B");  // its own LF
  want.cursorForward = true;
  want.columnAddress = false;  // HPA is not the presenter's CHA
  want.rowAddress = true;      // 1 added another way, the same bytes
  want.scrollRegion = true;    // once its padding is left out
  want.scrollForward = MakeControlString(
      "\x1b"
      "D");
  want.scrollReverse = MakeControlString("\x1bM");
  want.scrollUpDown = false;                           // SU without SD
  want.deleteCharacter = MakeControlString("\x1b[P");  // for a count of 1, shortened
  want.insertCharacter = ControlString{};              // ich1 of an insert mode
  want.eraseCharacters = false;                        // a final of its own
  want.eraseLine = MakeControlString("\x1b[K");
  want.backgroundErase = true;
  want.colours = false;  // it lists none
  TerminalAbilities got = TerminalAbilitiesFor("xterm-kitty");
  ASSERT_TRUE(ReadTerminfoAbilities("kgtest", got));
  EXPECT_EQ(Describe(got), Describe(want)) << "kitty's REP of any character goes without REP";

  // Where the entry has ICH, or ich1 without an insert mode, a cell can be
  // inserted; its colours and REP count as the entry states them.
  struct Case {
    const char* entry;
    bool colours;
    bool repeat;
  };
  const Case cases[] = {
      {"ich1=\\E[@, colors#256, rep=%p1%c\\E[%p2%{1}%-%db,", true, true},
      {"ich1=\\E[@, colors#8, rep=%p1%c\\E[%p2%db,", true, false},  // a count of its own
      {"ich1=\\E[@, colors#2,", false, false},                      // too few to draw in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Compile(std::string("kgtest2|ich without an insert mode,\n\t") + c.entry + "\n");
    got = TerminalAbilitiesFor("xterm-kitty");
    ASSERT_TRUE(ReadTerminfoAbilities("kgtest2", got));
    EXPECT_STREQ(got.insertCharacter.text, "\x1b[@");
    EXPECT_FALSE(got.carriageReturn.Has()) << "nothing the entry lacks";
    EXPECT_EQ(got.colours, c.colours);
    EXPECT_EQ(got.repeat, c.repeat);
    EXPECT_EQ(got.repeatAnyCharacter, c.repeat) << "kept from the table where REP is granted";
  }
}

TEST_F(TerminfoTest, WithoutAnEntryTheNameTableDecides) {
  TerminalAbilities untouched = TerminalAbilitiesFor("vt100");
  for (const char* term : {"foot-not-installed", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(term == nullptr ? "(unset)" : term);
    TerminalAbilities got = untouched;
    EXPECT_FALSE(ReadTerminfoAbilities(term, got));
    EXPECT_TRUE(got == untouched);
  }
  EXPECT_EQ(Describe(TerminalAbilitiesOf("foot-not-installed")),
            Describe(TerminalAbilitiesFor("foot")));
  EXPECT_EQ(Describe(TerminalAbilitiesOf(nullptr)), Describe(TerminalAbilities{}));
  // An entry of the user's own outranks the table.
  Compile("foot|a foot of the user's own,\n\tcr=\\r,\n");
  TerminalAbilities own{};
  own.carriageReturn = MakeControlString("\r");
  own.colours = false;
  EXPECT_EQ(Describe(TerminalAbilitiesOf("foot")), Describe(own));
}

TEST(TerminalTableTest, TheNameTableAndTerminfoAgreeOnEveryNameTheTableKnows) {
  for (size_t i = 0; KnownTerminalName(i) != nullptr; ++i) {
    const char* name = KnownTerminalName(i);
    SCOPED_TRACE(name);
    // Whether it repeats any character is the table's alone: no entry says.
    TerminalAbilities read{};
    read.repeatAnyCharacter = TerminalAbilitiesFor(name).repeatAnyCharacter;
    ASSERT_TRUE(ReadTerminfoAbilities(name, read))
        << "no terminfo entry (ncurses-term, foot-terminfo and kitty-terminfo hold them)";
    EXPECT_EQ(Describe(read), Describe(TerminalAbilitiesFor(name)));
  }
}

// ---------------------------------------------------------------------------
// Every transition on the terminals of the table
// ---------------------------------------------------------------------------

// The controls each direction's transitions must use (right, left, up, down).
using Uses = const char* const[4];
constexpr Uses kScrollsAndShifts = {"DCH", "ICH", "DECSTBM SD", "DECSTBM SU"};
constexpr Uses kLineScrollsAndShifts = {"DCH", "ICH", "DECSTBM RI", "DECSTBM LF"};
constexpr Uses kLineScrolls = {"", "", "DECSTBM RI", "DECSTBM LF"};
constexpr Uses kIndexScrollsAndShifts = {"DCH", "ICH", "DECSTBM RI", "DECSTBM IND"};
constexpr Uses kShifts = {"DCH", "ICH", "", ""};
constexpr Uses kNothingMore = {"", "", "", ""};

struct TableTerminal {
  const char* term;
  bool colourErase;  // how the model terminal erases, as the real one does
  const Uses* uses;
  const char* repeats;  // the repeats some transition must use
};

// REP of ASCII runs where the entry grants it; of wide glyphs too where the
// terminal repeats any character.
constexpr const char* kAsciiRepeats = "REP";
constexpr const char* kAllRepeats = "REP REP(multi-byte)";

const TableTerminal kTable[] = {
    {"xterm-256color", true, &kScrollsAndShifts, kAsciiRepeats},
    {"alacritty", true, &kScrollsAndShifts, kAllRepeats},
    {"st-256color", true, &kScrollsAndShifts, ""},
    {"rxvt-unicode-256color", true, &kScrollsAndShifts, ""},
    {"foot", true, &kScrollsAndShifts, kAsciiRepeats},
    {"xterm-kitty", false, &kScrollsAndShifts, kAllRepeats},
    {"tmux-256color", false, &kScrollsAndShifts, ""},
    {"screen-256color", false, &kScrollsAndShifts, ""},
    {"linux", true, &kLineScrollsAndShifts, ""},
    {"vt100", false, &kLineScrolls, ""},
    {"vt220", false, &kIndexScrollsAndShifts, ""},  // its own IND
    {"ansi", false, &kShifts, kAsciiRepeats},       // no scroll region
    {"dumb", false, &kNothingMore, ""},
};

void PrintTo(const TableTerminal& terminal, std::ostream* out) { *out << terminal.term; }

class TerminalTableTransitionTest : public test::GameTest,
                                    public ::testing::WithParamInterface<TableTerminal> {};

TEST_P(TerminalTableTransitionTest, EveryTransitionShowsTheBufferWithTheTerminalsOwnSequences) {
  TerminalAbilities abilities = TerminalAbilitiesFor(GetParam().term);
  ASSERT_TRUE(ReadTerminfoAbilities(GetParam().term, abilities)) << "no terminfo entry";
  auto presenter = std::make_unique<Presenter>();
  OpenPresenter(*presenter);
  SetPresenterAbilities(*presenter, abilities);
  const test::TransitionControls controls =
      test::ReplayEveryTransition(*presenter, GetParam().colourErase, &console_);
  const std::set<std::string> allowed = test::AllowedControls(abilities);
  for (const test::Direction direction : {test::kRight, test::kLeft, test::kUp, test::kDown}) {
    SCOPED_TRACE(test::kCrossings[direction].name);
    const std::set<std::string>& used = controls.used[direction];
    EXPECT_EQ(test::ControlsBeyond(used, allowed), "");
    std::istringstream wanted((*GetParam().uses)[direction]);
    for (std::string name; wanted >> name;) {
      EXPECT_EQ(used.count(name), 1u) << name << " not used";
    }
  }
  std::istringstream repeats(GetParam().repeats);
  for (std::string name; repeats >> name;) {
    size_t directions = 0;
    for (const std::set<std::string>& used : controls.used) directions += used.count(name);
    EXPECT_GT(directions, 0u) << name << " not used";
  }
}

INSTANTIATE_TEST_SUITE_P(Terminfo, TerminalTableTransitionTest, ::testing::ValuesIn(kTable),
                         [](const auto& info) {
                           std::string name = info.param.term;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
