// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world check: each kind of broken world gives its diagnostic line and
// exit status; the shipped, the end-to-end and the documented worlds are clean.
#include "worldtool/world_check.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The example world of the reference page, which checks clean, copied into
// the scratch folder as "world" for each case to break in one place.
class WorldCheckTest : public test::GameTest {
 protected:
  void SetUp() override {
    // The base class goes first: "world" below is a relative path, so the scratch folder has to be
    // the working directory before the copy is made.
    test::GameTest::SetUp();
    fs::copy(KINGSGATE_SOURCE_DIR "/docs/example-world", "world", fs::copy_options::recursive);
  }

  // The helpers below take paths relative to the world folder and pass through here, while the
  // expected diagnostics spell out the `world/` in front.
  static std::string Path(const std::string& relative) { return "world/" + relative; }

  // Replaces line n (from 1) of a file with LF line breaks.
  static void SetLine(const std::string& relative, int n, const std::string& text) {
    std::string content = ReadFile(Path(relative));
    // Each round steps past one line break, so n - 1 rounds lead to the start of line n: for n = 3
    // the second break is found and start is the byte after it. The file must have at least n
    // lines. With too few breaks find gives npos, npos + 1 wraps to 0, and the search begins again
    // at the top.
    size_t start = 0;
    for (int i = 1; i < n; ++i) start = content.find('\n', start) + 1;
    const size_t end = content.find('\n', start);
    // The line break stays outside the replaced range, so the later lines keep their numbers
    // whatever the length of the text. On a last line without a break, end is npos and the count
    // is cut to what is left of the file.
    content.replace(start, end - start, text);
    WriteFile(Path(relative), content);
  }

  // Sets one byte of line n (from 1) at column (from 1).
  static void SetCell(const std::string& relative, int n, int column, char byte) {
    std::string content = ReadFile(Path(relative));
    size_t start = 0;
    for (int i = 1; i < n; ++i) start = content.find('\n', start) + 1;
    // One byte is overwritten in place, so the line keeps its length and the columns after it stay
    // where they were. Columns are counted in bytes here, and column 1 is content[start]. The line
    // must exist and reach as far as the column, since the index is not checked.
    content[start + column - 1] = byte;
    WriteFile(Path(relative), content);
  }

  // Gives a file wholly new content. The example world has no placement file of its own, so a case
  // that sets kPlacements adds one, which also makes the check judge the world as an adventure to
  // be finished.
  static void Set(const std::string& relative, const std::string& content) {
    WriteFile(Path(relative), content);
  }

  // What one check returned: its exit status and its full report. The error text is left out
  // because Check already expects it to be empty.
  struct Result {
    int status;
    std::string out;
  };

  // Runs the check on one folder. Error text counts as a failure here, so a test that expects a
  // usage error has to call RunCheck itself. The expectation does not stop the test: the status
  // and the report still come back to be compared.
  static Result Check(const std::string& folder, bool strict = false) {
    std::string out;
    std::string err;
    const int status = RunCheck({folder}, strict, out, err);
    EXPECT_EQ(err, "");
    return {status, out};
  }
};

// Paths below the world folder. In the example world area 7 holds the hero's start and the gate,
// area 8 to its right the Queen and area 4 the King. Areas 1, 2 and 9 are solid rock, so a fault
// put there leaves the hero's way to the bosses alone.
constexpr char kArea1[] = "map_form/map1/1.txt";
constexpr char kArea2[] = "map_form/map1/2.txt";
constexpr char kArea4[] = "map_form/map1/4.txt";
constexpr char kArea7[] = "map_form/map1/7.txt";
constexpr char kArea8[] = "map_form/map1/8.txt";
constexpr char kArea9[] = "map_form/map1/9.txt";
constexpr char kMapInfo[] = "map_info/map1.txt";
constexpr char kHero[] = "Hero_Info/Hero_Status_Info.txt";
constexpr char kPlacements[] = "map_info/enemies1.txt";
// The line of the hero file that holds his x, with y as the field after it. This x counts from 0
// while diagnostics name columns from 1: an x of 0 is reported as column 1, and 10 as column 11.
constexpr int kHeroXLine = 26;

// One full area line of wall, 59 bytes without its line break. The round brackets matter: with
// braces the string would be built from a list of two characters.
const std::string kWall59(59, '#');

// An area of 20 lines with floor inside an unbroken wall: a wall line, 18 lines of 1 + 57 + 1 = 59
// bytes, and a wall line again. Put in place of solid rock, it gives floor that can hold a herb or
// an enemy but that the hero has no way into.
std::string Room() {
  std::string room = kWall59 + "\n";
  for (int i = 0; i < 18; ++i) room += "#" + std::string(57, ' ') + "#\n";
  return room + kWall59 + "\n";
}

TEST_F(WorldCheckTest, EachFaultGivesItsDiagnosticLine) {
  using Breaker = std::function<void()>;
  // One way to break the world. breakWorld edits a fresh copy; line is one whole line the report
  // must contain, with its place and severity; status is what the check must return. A case that
  // gives a warning expects kExitClean, because these runs are not strict.
  struct Case {
    const char* name;
    Breaker breakWorld;
    const char* line;
    int status;
  } cases[] = {
      // Files that cannot be opened, with what the game does without them.
      {"missing area file", [] { fs::remove(Path("map_form/map1/5.txt")); },
       "world/map_form/map1/5.txt:1:1: error: cannot be opened: the game stops at start with "
       "its missing-file message",
       kExitErrors},
      {"missing hero file", [] { fs::remove(Path(kHero)); },
       "world/Hero_Info/Hero_Status_Info.txt:1:1: error: cannot be opened: the hero starts with "
       "no name and no stats, at column 0 of row 0",
       kExitErrors},
      {"missing enemy file", [] { fs::remove(Path("Enemy_Info/Bishop_Status_Info.txt")); },
       "world/Enemy_Info/Bishop_Status_Info.txt:1:1: error: cannot be opened: the game stops "
       "loading enemies here, leaving Bishop, Rook, Queen and King empty (the Queen's and the "
       "King's markers show nothing)",
       kExitErrors},
      // Area lines that do not line up with the grid.
      {"area line too long", [] { SetLine(kArea1, 3, std::string(60, '#')); },
       "world/map_form/map1/1.txt:3:60: error: area line is 60 bytes, not 59: every later cell "
       "of the area moves 1 column on",
       kExitErrors},
      {"area line too short", [] { SetLine(kArea1, 3, std::string(57, '#')); },
       "world/map_form/map1/1.txt:3:58: error: area line is 57 bytes, not 59: every later cell "
       "of the area moves 2 columns back",
       kExitErrors},
      {"double-byte character cut by the line break",
       [] { SetLine(kArea1, 5, std::string(58, '#') + "\x96"); },
       "world/map_form/map1/1.txt:5:59: error: double-byte character cut by the line break",
       kExitErrors},
      {"control byte in an area", [] { SetCell(kArea1, 4, 11, '\t'); },
       "world/map_form/map1/1.txt:4:11: error: tab in an area line: the game keeps it as a wall "
       "that no screen shows as it is",
       kExitErrors},
      {"byte that is no Shift_JIS character", [] { SetCell(kArea1, 6, 5, '\x80'); },
       "world/map_form/map1/1.txt:6:5: error: byte 0x80 is no Shift_JIS character", kExitErrors},
      {"area file ends early",
       [] {
         std::string lines;
         for (int i = 0; i < 12; ++i) lines += kWall59 + "\n";
         Set(kArea2, lines);
       },
       "world/map_form/map1/2.txt:13:1: error: the file ends after 12 lines: an area has 20, and "
       "the game makes the rest of it floor",
       kExitErrors},
      // Placements.
      {"Queen outside her area", [] { SetLine(kMapInfo, 1, "8 60 11"); },
       "world/map_info/map1.txt:1:3: error: the Queen's x is 60; her symbol, 2 columns wide, "
       "needs 1 to 59 (counted from 1)",
       kExitErrors},
      {"King's area is no area", [] { SetLine(kMapInfo, 2, "12 41 6"); },
       "world/map_info/map1.txt:2:1: error: the King's area is 12; areas are numbered 1 to 9",
       kExitErrors},
      {"Queen on a wall", [] { SetLine(kMapInfo, 1, "8 31 5"); },
       "world/map_info/map1.txt:1:3: error: the Queen's marker stands on a wall: '#' at line 5, "
       "column 31 of area 8",
       kExitErrors},
      {"gate past the grid", [] { SetLine(kMapInfo, 3, "7 0 1"); },
       "world/map_info/map1.txt:3:3: error: the gate runs past the world's left edge: `gate x` "
       "is 0, and 1 to 51 keeps it inside its area",
       kExitErrors},
      {"hero on a wall", [] { SetLine(kHero, kHeroXLine, "0"); },
       "world/Hero_Info/Hero_Status_Info.txt:26:1: error: the hero starts on a wall: '#' at line "
       "11, column 1 of area 7",
       kExitErrors},
      {"hero outside the area", [] { SetLine(kHero, kHeroXLine, "59"); },
       "world/Hero_Info/Hero_Status_Info.txt:26:1: error: the hero starts outside the area: `x` "
       "is 59, and the two-column hero needs 0 to 58 (counted from 0)",
       kExitErrors},
      // Record files.
      {"enemy file one token short",
       [] { Set("Enemy_Info/Rook_Status_Info.txt", "Rook 4 Rk 0 0 60 12 10 5 4 5\n"); },
       "world/Enemy_Info/Rook_Status_Info.txt:2:1: error: the file ends before `valueD` (field 12 "
       "of 12), so it keeps 0",
       kExitErrors},
      {"ability field not a number", [] { Set("Abilities/Flame.txt", "Flame\n3\nx\n10\n"); },
       "world/Abilities/Flame.txt:3:1: error: `power` is not a number: it reads `x`, so it and "
       "the 1 field after it keep 0",
       kExitErrors},
      // Slips an input method or a missing blank makes, named.
      {"full-width digits", [] { SetLine(kHero, kHeroXLine, "\x82\x50\x82\x51"); },
       "world/Hero_Info/Hero_Status_Info.txt:26:1: error: `x` is not a number: `１２` is written "
       "in full-width digits, which the game does not read as a number (write `12`), so it and "
       "the 1 field after it keep 0",
       kExitErrors},
      {"letter glued to a number", [] { SetLine(kHero, 3, "3x0"); },
       "world/Hero_Info/Hero_Status_Info.txt:3:2: error: `stats[1]` is not a number: the game "
       "reads `3x0` as 3 for `stats[0]`, then stops at `x0`, so it and the 19 fields after it "
       "keep 0",
       kExitErrors},
      {"folder that is no world", [] { fs::remove_all(Path("map_form")); },
       "world: error: no world here (no map_form/)", kExitErrors},
      {"map info short", [] { SetLine(kMapInfo, 3, "7 21"); },
       "world/map_info/map1.txt:4:1: error: the file ends before `gate y` (field 9 of 9), so it "
       "keeps 0",
       kExitErrors},
      {"hero name longer than its field", [] { SetLine(kHero, 1, "Hero_of_the_Realm"); },
       "world/Hero_Info/Hero_Status_Info.txt:1:1: error: `name` is 17 bytes, but its field holds "
       "15: the game cuts it",
       kExitErrors},
      {"name that just fits", [] { SetLine(kHero, 1, "HeroOfTheRealm!"); },
       "world: 0 errors, 0 warnings", kExitClean},
      {"symbol longer than its field",
       [] { Set("Enemy_Info/Queen_Status_Info.txt", "Queen 5 Quen 0 0 120 18 14 10 5 10 0\n"); },
       "world/Enemy_Info/Queen_Status_Info.txt:1:9: error: `symbol` is 4 bytes, but its field "
       "holds 3: the game cuts it",
       kExitErrors},
      {"file in UTF-8",
       [] {
         Set("Enemy_Info/King_Status_Info.txt",
             "\xe3\x82\xad\xe3\x83\xb3\xe3\x82\xb0 6 Kg 0 0 200 24 18 12 6 12 0\n");
       },
       "world/Enemy_Info/King_Status_Info.txt:1:1: error: the file is UTF-8, but the game reads "
       "Shift_JIS: convert it (kingsgate-world build converts UTF-8 sources)",
       kExitErrors},
      {"control byte in a symbol",
       [] { Set("Enemy_Info/Queen_Status_Info.txt", "Queen 5 Q\x1b 0 0 120 18 14 10 5 10 0\n"); },
       "world/Enemy_Info/Queen_Status_Info.txt:1:10: error: `symbol` holds control byte 0x1B, "
       "which the screen cannot show: names and symbols are shown as they are",
       kExitErrors},
      {"control byte in the hero's name", [] { SetLine(kHero, 1, "He\x7fro"); },
       "world/Hero_Info/Hero_Status_Info.txt:1:3: error: `name` holds control byte 0x7F, which "
       "the screen cannot show: names and symbols are shown as they are",
       kExitErrors},
      // The adventure's placements, as its loader reads them.
      {"enemy of no kind", [] { Set(kPlacements, "# comment\nDragon 7 31 5\n"); },
       "world/map_info/enemies1.txt:2:1: error: `Dragon` names no kind the adventure places "
       "(Pawn, Knight, Bishop or Rook, or Herb for a herb's place, written so): the entry is "
       "left out",
       kExitErrors},
      {"boss among the enemies", [] { Set(kPlacements, "Queen 7 31 5\n"); },
       "world/map_info/enemies1.txt:1:1: error: the Queen stands where map_info/map1.txt puts "
       "her; this file places Pawns, Knights, Bishops and Rooks: the entry is left out",
       kExitErrors},
      {"enemy in no area", [] { Set(kPlacements, "Pawn 12 31 5\n"); },
       "world/map_info/enemies1.txt:1:6: error: the area is 12; areas are numbered 1 to 9: the "
       "entry is left out",
       kExitErrors},
      {"enemy past the window's right edge", [] { Set(kPlacements, "Pawn  7 60 5\n"); },
       "world/map_info/enemies1.txt:1:9: error: x is 60; a two-column enemy needs 1 to 59 "
       "(counted from 1): the entry is left out",
       kExitErrors},
      {"enemy below the window", [] { Set(kPlacements, "Pawn 7 31 21\n"); },
       "world/map_info/enemies1.txt:1:11: error: y is 21; rows are 1 to 20 (counted from 1): the "
       "entry is left out",
       kExitErrors},
      {"enemy on a wall", [] { Set(kPlacements, "Pawn 8 30 5\n"); },
       "world/map_info/enemies1.txt:1:8: error: the Pawn stands on a wall: '#' at line 5, column "
       "31 of area 8: the entry is left out",
       kExitErrors},
      {"eighth enemy of a kind",
       [] {
         std::string pawns;
         for (int y = 3; y <= 10; ++y) pawns += "Pawn 7 41 " + std::to_string(y) + "\n";
         Set(kPlacements, pawns);
       },
       "world/map_info/enemies1.txt:8:1: error: an eighth Pawn: at most seven of a kind stand, "
       "each with its own hit points: the entry is left out",
       kExitErrors},
      {"entry cut short", [] { Set(kPlacements, "Pawn 7 31 5\nRook 7 41"); },
       "world/map_info/enemies1.txt:2:10: error: the file ends before the entry's `y`: the entry "
       "is left out",
       kExitErrors},
      {"text where a number is due", [] { Set(kPlacements, "Pawn 7 thirty 5\nRook 7 41 5\n"); },
       "world/map_info/enemies1.txt:1:8: error: `thirty` is not a number, where the entry's `x` "
       "is due: reading stops here, and this entry and every one after it are left out",
       kExitErrors},
      {"herb on a wall", [] { Set(kPlacements, "Herb 8 30 5\n"); },
       "world/map_info/enemies1.txt:1:8: error: the Herb stands on a wall: '#' at line 5, column "
       "31 of area 8: the entry is left out",
       kExitErrors},
      {"twenty-fifth herb place",
       [] {
         std::string herbs;
         for (int i = 0; i < 25; ++i) {
           herbs += "Herb 7 " + std::to_string(31 + 2 * (i % 5)) + " " + std::to_string(3 + i / 5) +
                    "\n";
         }
         Set(kPlacements, herbs);
       },
       "world/map_info/enemies1.txt:25:1: error: herb place 25: at most 24 are named: the entry "
       "is left out",
       kExitErrors},
      {"herb on the hero's start", [] { Set(kPlacements, "Herb 7 12 11\n"); },
       "world/map_info/enemies1.txt:1:8: warning: the Herb lies on the hero's start: he picks it "
       "up only once he steps back onto it",
       kExitClean},
      {"herb under a boss's marker", [] { Set(kPlacements, "Herb 8 41 11\n"); },
       "world/map_info/enemies1.txt:1:8: warning: the Herb lies under the Queen's marker: the "
       "battle comes before it",
       kExitClean},
      {"one herb place named twice", [] { Set(kPlacements, "Herb 7 31 5\nHerb 7 31 5\n"); },
       "world/map_info/enemies1.txt:2:8: warning: the Herb lies on the Herb of line 1: one place "
       "is named twice",
       kExitClean},
      {"herb the hero never reaches",
       [] {
         // Area 9 is rock in the example world, where a herb would be an error for standing on a
         // wall. The closed room puts floor under it, so what remains to report is that the hero
         // cannot get there.
         Set(kArea9, Room());
         Set(kPlacements, "Herb 9 31 5\n");
       },
       "world/map_info/enemies1.txt:1:8: warning: the hero can never reach the Herb's place, even "
       "once the gate is open",
       kExitClean},
      {"enemy on the hero's start", [] { Set(kPlacements, "Pawn 7 12 11\n"); },
       "world/map_info/enemies1.txt:1:8: warning: the Pawn stands on the hero's start: a battle "
       "begins at the first key",
       kExitClean},
      {"enemy on a boss's marker", [] { Set(kPlacements, "Knight 8 42 11\n"); },
       "world/map_info/enemies1.txt:1:10: warning: the Knight stands on the Queen's marker: the "
       "hero meets it there first",
       kExitClean},
      {"two enemies in one place", [] { Set(kPlacements, "Pawn 7 31 5\nRook 7 32 5\n"); },
       "world/map_info/enemies1.txt:2:8: warning: the Rook stands on the Pawn of line 1: the two "
       "start as one",
       kExitClean},
      {"enemy the hero never meets",
       [] {
         // The same closed room as for the herb, since an enemy standing on rock would be reported
         // as an error instead.
         Set(kArea9, Room());
         Set(kPlacements, "Bishop 9 31 5\n");
       },
       "world/map_info/enemies1.txt:1:10: warning: the hero can never reach the place of the "
       "Bishop, even once the gate is open",
       kExitClean},
      // The hero's reach.
      {"Queen walled in",
       [] {
         // Closes column 31 between the top and bottom lines of area 8. The Queen's marker is at
         // column 41 and the hero comes in from area 7 on the left, so the wall cuts him off from
         // her. Without a placement file this is a warning.
         for (int line = 2; line <= 19; ++line) SetCell(kArea8, line, 31, '#');
       },
       "world/map_info/map1.txt:1:1: warning: the hero cannot reach the Queen from the start with "
       "the gate shut",
       kExitClean},
      {"King walled in",
       [] {
         // Cuts across area 4 in the same way. The Queen can still be reached and the gate opened,
         // which is why the message says that even the open gate does not help.
         for (int line = 2; line <= 19; ++line) SetCell(kArea4, line, 36, '#');
       },
       "world/map_info/map1.txt:2:1: warning: the hero cannot reach the King, even once the gate "
       "is open",
       kExitClean},
      {"King before the gate", [] { SetLine(kMapInfo, 2, "7 41 6"); },
       "world/map_info/map1.txt:2:1: warning: the hero can reach the King with the gate shut: the "
       "gate bars nothing",
       kExitClean},
      {"area the hero never enters", [] { Set(kArea9, Room()); },
       "world/map_form/map1/9.txt:1:1: warning: the hero can never enter this area, even once the "
       "gate is open",
       kExitClean},
      // Seams and the border.
      {"passage open on the far side of a seam only", [] { SetCell(kArea8, 4, 1, ' '); },
       "world/map_form/map1/8.txt:4:1: warning: passage open on this side of the seam with area 7 "
       "only (line 4)",
       kExitClean},
      {"passage open onto the seam column", [] { SetCell(kArea7, 4, 59, ' '); },
       "world/map_form/map1/7.txt:4:58: warning: passage open on this side of the seam with area 8 "
       "only (line 4): the hero can step onto the seam column there",
       kExitClean},
      {"floor on the world's edge",
       [] {
         // Four neighbouring cells of the last line are opened. They are reported as one run,
         // columns 6 to 9, at the first of them, and not as four warnings.
         for (int column = 6; column <= 9; ++column) SetCell(kArea7, 20, column, ' ');
       },
       "world/map_form/map1/7.txt:20:6: warning: floor on the world's edge (columns 6 to 9): no "
       "area continues it",
       kExitClean},
      // Less likely slips.
      {"gate y other than 1", [] { SetLine(kMapInfo, 3, "7 21 3"); },
       "world/map_info/map1.txt:3:6: warning: `gate y` is 3, but the gate always opens the top two "
       "rows of its area",
       kExitClean},
      {"gate running into the next area", [] { SetLine(kMapInfo, 3, "7 55 1"); },
       "world/map_info/map1.txt:3:3: warning: the gate runs into area 8: `gate x` 55 puts its ten "
       "columns past column 60 (1 to 51 keeps them inside)",
       kExitClean},
      {"Queen and King in one area", [] { SetLine(kMapInfo, 2, "8 11 5"); },
       "world/map_info/map1.txt:2:1: warning: the King shares area 8 with the Queen: entering it "
       "shows only the Queen's symbol",
       kExitClean},
      {"number its field cannot hold", [] { SetLine(kHero, 3, "70000"); },
       "world/Hero_Info/Hero_Status_Info.txt:3:1: warning: `stats[0]` is 70000, outside what its "
       "field holds (0 to 65535): the game keeps 4464",
       kExitClean},
      {"text after the last field", [] { Set("Abilities/SwordCut.txt", "SwordCut\n0\n2\n4\nx\n"); },
       "world/Abilities/SwordCut.txt:5:1: warning: text after the last field (`bonus`) is not read",
       kExitClean},
      {"text after the twentieth area line", [] { Set(kArea1, ReadFile(Path(kArea1)) + "####\n"); },
       "world/map_form/map1/1.txt:21:1: warning: text after line 20 is not read: an area has 20 "
       "lines",
       kExitClean},
      {"one-column symbol",
       [] { Set("Enemy_Info/Pawn_Status_Info.txt", "Pawn 1 P 0 0 20 5 3 2 2 2 0\n"); },
       "world/Enemy_Info/Pawn_Status_Info.txt:1:8: warning: `symbol` is 1 column wide; enemies are "
       "drawn and erased two columns at a time",
       kExitClean},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old copy has to go first: the case before may have removed or added files, and a
    // recursive copy without an overwrite option fails on files that are already there. That holds
    // for the first case too, since SetUp has made a copy by then.
    fs::remove_all("world");
    fs::copy(KINGSGATE_SOURCE_DIR "/docs/example-world", "world", fs::copy_options::recursive);
    c.breakWorld();
    const Result result = Check("world");
    EXPECT_EQ(result.status, c.status);
    // The line break added to the expected line makes it match up to its end, so a message that
    // goes on with more text fails. Other lines may stand before or after it, since a fault can
    // bring further warnings with it.
    EXPECT_NE(result.out.find(std::string(c.line) + "\n"), std::string::npos) << result.out;
    // One fault, one error: whatever else follows from it is a warning.
    const bool error = c.status == kExitErrors;
    // The colon and the comma pin the number: ": 1 error," does not match 11 errors, and ": 0
    // errors," does not match 10. The number of warnings is left open.
    EXPECT_NE(result.out.find(error ? ": 1 error," : ": 0 errors,"), std::string::npos)
        << result.out;
  }
}

// A world the adventure cannot be won in fails the check once it has the
// adventure's placements; without them it is a world to walk about in, and
// only --strict fails it.
TEST_F(WorldCheckTest, AdventureThatCannotBeWonIsAnError) {
  for (int line = 2; line <= 19; ++line) SetCell(kArea8, line, 31, '#');  // the Queen walled in
  // This line stays a warning in each of the next three reports, even once the unreachable King
  // becomes an error, so it is written once and put in front of each expected ending.
  const std::string queen =
      "world/map_info/map1.txt:1:1: warning: the hero cannot reach the Queen from the start with "
      "the gate shut\n";
  Result result = Check("world");
  EXPECT_EQ(result.status, kExitClean);
  EXPECT_EQ(result.out, queen + "world: 0 errors, 1 warning\n");
  // The same world checked strictly: the finding is still printed as a warning, and what changes
  // is the exit status and the end of the summary line.
  result = Check("world", true);
  EXPECT_EQ(result.status, kExitErrors);
  EXPECT_EQ(result.out, queen + "world: 0 errors, 1 warning, which --strict counts as errors\n");

  // One Pawn on floor the hero can reach is enough to make this an adventure. The placement adds
  // no finding of its own, but the King behind the shut gate now becomes an error.
  Set(kPlacements, "Pawn 7 31 5\n");
  result = Check("world");
  EXPECT_EQ(result.status, kExitErrors);
  EXPECT_EQ(result.out, queen +
                            "world/map_info/map1.txt:2:1: error: the adventure cannot be finished: "
                            "the hero cannot reach the King, and the gate never opens, since the "
                            "Queen cannot be reached\n"
                            "world: 1 error, 1 warning\n");

  // The Queen met but the King walled in behind the gate.
  fs::remove_all("world");
  // The fresh copy takes away both the Queen's wall and the placement file, so the Pawn has to be
  // placed again below for the unreachable King to count as an error.
  fs::copy(KINGSGATE_SOURCE_DIR "/docs/example-world", "world", fs::copy_options::recursive);
  for (int line = 2; line <= 19; ++line) SetCell(kArea4, line, 36, '#');
  Set(kPlacements, "Pawn 7 31 5\n");
  result = Check("world");
  EXPECT_EQ(result.status, kExitErrors);
  // The Queen's warning must be gone here, and the cause given for the King is another one: the
  // gate does open, but the way behind it is closed.
  EXPECT_EQ(result.out,
            "world/map_info/map1.txt:2:1: error: the adventure cannot be finished: the hero cannot "
            "reach the King, even once the Queen has fallen and the gate is open\n"
            "world: 1 error, 0 warnings\n");
}

// A cause is shown once and first; what follows from it is folded under it
// as notes and counted as neither errors nor warnings.
TEST_F(WorldCheckTest, ConsequencesAreNotesUnderTheirCause) {
  // Here report is the whole output, so the order of the lines, the word `note` and the counts in
  // the summary are all fixed. No status is kept, since each of these worlds ends in kExitErrors.
  struct Case {
    const char* name;
    std::function<void()> breakWorld;
    const char* report;
  } cases[] = {
      {"hero's fields lost to a typo",
       [] {
         SetLine(kHero, 3, "3x0");
         // The placement brings in the note about the Pawn and makes the King's note say that the
         // adventure cannot be finished. The next case has no placements, and its note on the King
         // says just that the gate never opens.
         Set(kPlacements, "Pawn 7 31 5\n");
       },
       "world/Hero_Info/Hero_Status_Info.txt:3:2: error: `stats[1]` is not a number: the game "
       "reads `3x0` as 3 for `stats[0]`, then stops at `x0`, so it and the 19 fields after it "
       "keep 0\n"
       "world/Hero_Info/Hero_Status_Info.txt:1:1: note: the hero starts on a wall: '#' at line 1, "
       "column 1 of area 7\n"
       "world/map_info/map1.txt:1:1: note: the hero cannot reach the Queen from the start with "
       "the gate shut\n"
       "world/map_info/map1.txt:2:1: note: the adventure cannot be finished: the hero cannot "
       "reach the King, and the gate never opens, since the Queen cannot be reached\n"
       "world/map_form/map1/4.txt:1:1: note: the hero can never enter areas 4 and 8, even once "
       "the gate is open\n"
       "world/map_info/enemies1.txt:1:8: note: the hero can never reach the place of the Pawn, "
       "even once the gate is open\n"
       "world: 1 error, 0 warnings\n"},
      {"hero walled in at the start",
       [] {
         // A block of wall over the start (columns 11 and 12 of line 11) and
         // every place one step from it.
         for (int line = 10; line <= 12; ++line) {
           // Three lines of six columns: the two the hero covers, two more on each side, and a
           // line above and below.
           for (int column = 9; column <= 14; ++column) SetCell(kArea7, line, column, '#');
         }
         // Counted from 0, so 10 is column 11 and the hero covers columns 11 and 12, the middle of
         // the block.
         SetLine(kHero, kHeroXLine, "10");
       },
       "world/Hero_Info/Hero_Status_Info.txt:26:1: error: the hero starts on a wall: '#' at line "
       "11, column 11 of area 7\n"
       "world/map_info/map1.txt:1:1: note: the hero cannot reach the Queen from the start with "
       "the gate shut\n"
       "world/map_info/map1.txt:2:1: note: the hero cannot reach the King: the gate never opens\n"
       "world/map_form/map1/4.txt:1:1: note: the hero can never enter areas 4 and 8, even once "
       "the gate is open\n"
       "world: 1 error, 0 warnings\n"},
      {"area file in UTF-8",
       [] {
         std::string area = ReadFile(Path(kArea7));
         area.replace(0, 2, "\xe6\x9c\xa8");  // 木 over the corner
         Set(kArea7, area);
       },
       "world/map_form/map1/7.txt:1:1: error: the file is UTF-8, but the game reads Shift_JIS: "
       "convert it (kingsgate-world build converts UTF-8 sources)\n"
       "world: 1 error, 0 warnings\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("world");
    fs::copy(KINGSGATE_SOURCE_DIR "/docs/example-world", "world", fs::copy_options::recursive);
    c.breakWorld();
    const Result result = Check("world");
    EXPECT_EQ(result.status, kExitErrors);
    // The whole report is compared, so a consequence that is counted, left out or printed ahead of
    // its cause fails the case.
    EXPECT_EQ(result.out, c.report);
  }
}

TEST_F(WorldCheckTest, FinishedWorldsCheckClean) {
  struct Case {
    const char* name;
    // A std::string, because the expected summary is built by adding to it: the report names the
    // folder as it was passed in.
    std::string folder;
  } cases[] = {
      {"shipped world", KINGSGATE_SHIPPED_WORLD_DIR},
      {"end-to-end fixture world", KINGSGATE_FIXTURES_DIR "/e2e_world"},
      {"adventure fixture world", KINGSGATE_FIXTURES_DIR "/adventure_world"},
      {"reference page's example", KINGSGATE_SOURCE_DIR "/docs/example-world"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Strict, so that a single warning would fail the world as well.
    const Result result = Check(c.folder, true);
    EXPECT_EQ(result.status, kExitClean);
    EXPECT_EQ(result.out, c.folder + ": 0 errors, 0 warnings\n");
  }
  // The folders are entered to be checked. If the check stayed in one, relative paths used after
  // it would lead somewhere else.
  EXPECT_EQ(fs::current_path(), scratch_) << "the check came back to the working directory";
}

TEST_F(WorldCheckTest, ReportIsInFileOrderThenPlace) {
  // The faults are made in the reverse of the order expected in the report. The hero file comes
  // after the areas although its folder name sorts before theirs, so the order is not that of the
  // alphabet.
  SetLine(kHero, 1, "Hero_of_the_Realm");
  SetLine(kArea1, 9, std::string(60, '#'));
  SetLine(kArea1, 3, std::string(60, '#'));
  const Result result = Check("world");
  const size_t line3 = result.out.find("1.txt:3:60");
  const size_t line9 = result.out.find("1.txt:9:60");
  const size_t hero = result.out.find("Hero_Status_Info.txt:1:1");
  ASSERT_NE(hero, std::string::npos);
  EXPECT_LT(line3, line9);
  EXPECT_LT(line9, hero);
  // The number of warnings is left open, because an area line that is too long moves the later
  // cells and can lead to other findings.
  EXPECT_NE(result.out.find("world: 3 errors, "), std::string::npos) << result.out;
}

// The reference page shows the example world's files as they are: each block
// that follows a line naming a file holds that file, and the areas it calls
// solid rock are.
TEST_F(WorldCheckTest, ReferencePageShowsTheExampleWorldAsItIs) {
  const std::string page = ReadFile(KINGSGATE_SOURCE_DIR "/docs/world-format.md");
  const std::string example = KINGSGATE_SOURCE_DIR "/docs/example-world/";
  const std::string fence = "```\n";
  int shown = 0;
  // Looks for lines that begin with a backtick. A fence line begins with one too, but there the
  // next backtick follows at once, so the name comes out empty and the block is skipped below for
  // having no `.txt` in it.
  for (size_t at = page.find("\n`"); at != std::string::npos; at = page.find("\n`", at + 1)) {
    const size_t nameEnd = page.find('`', at + 2);
    const std::string name = page.substr(at + 2, nameEnd - at - 2);
    const size_t lineEnd = page.find('\n', nameEnd);
    // The first fence after the naming line opens the block and the next one closes it. The search
    // is for three backticks followed directly by a line break, so an opening fence with a
    // language name after it would not be found.
    const size_t block = page.find(fence, lineEnd);
    if (name.find(".txt") == std::string::npos || block == std::string::npos) continue;
    const size_t blockEnd = page.find(fence, block + fence.size());
    // From just behind the opening fence up to the closing one. The line break before the closing
    // fence belongs to the text, which is why the file is given one below if it has none.
    const std::string text = page.substr(block + fence.size(), blockEnd - block - fence.size());
    SCOPED_TRACE(name);
    std::string file = ReadFile(example + name);
    // A file without a last line break shows the same as one with it.
    if (!file.empty() && file.back() != '\n') file += '\n';
    EXPECT_EQ(text, file);
    ++shown;
  }
  // Guards against a loop that finds nothing and so passes. The number has to change when the page
  // shows more or fewer files.
  EXPECT_EQ(shown, 7);
  std::string rock;
  for (int line = 0; line < 20; ++line) rock += kWall59 + "\n";
  // The six areas other than 4, 7 and 8. Each must be exactly 20 lines of 59 wall characters, the
  // last line break included.
  for (int area : {1, 2, 3, 5, 6, 9}) {
    EXPECT_EQ(ReadFile(example + "map_form/map1/" + std::to_string(area) + ".txt"), rock) << area;
  }
}

TEST_F(WorldCheckTest, FolderThatCannotBeEnteredIsAUsageError) {
  std::string out;
  std::string err;
  // Called directly, because Check expects no error text. A folder that cannot be entered gives
  // kExitUsage instead of kExitErrors, and no report at all, not even a summary line.
  EXPECT_EQ(RunCheck({"no-such-world"}, false, out, err), kExitUsage);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err,
            "kingsgate-world: cannot enter the folder no-such-world: No such file or "
            "directory\n");
}

}  // namespace
