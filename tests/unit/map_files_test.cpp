// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Loading map 1: area files into the grid, the map info file into placements,
// and the fatal error for a missing file.
#include "world/map_files.h"

#include <string>

#include "files/fatal_error.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

// An area file whose 20 lines each hold 59 bytes and CR LF.
std::string AlignedArea(char fill) {
  std::string text;
  // Row r begins with the letter 'A' + r, from 'A' for row 0 to 'T' for row 19, so a row stored in
  // the wrong place fails the comparison even though the rest of each row is the same fill byte.
  for (int r = 0; r < kAreaHeight; ++r) {
    std::string line(kAreaWidth - 1, fill);
    line[0] = static_cast<char>('A' + r);
    text += line + "\r\n";
  }
  return text;
}

std::string AreaRow(int16_t area, int y) { return test::AreaRowText(area, y); }

class MapFilesTest : public test::GameTest {
 protected:
  // Files are numbered from 1, so the default skipArea of 0 matches none and the full set is
  // written. Area k is filled with the digit k, which shows later which file a grid cell came
  // from.
  void WriteMap(int skipArea = 0, bool withInfo = true) {
    for (int k = 1; k <= kAreaCount; ++k) {
      if (k != skipArea) {
        WriteFile("map_form/map1/" + std::to_string(k) + ".txt",
                  AlignedArea(static_cast<char>('0' + k)));
      }
    }
    // The three lines are area, x and y of the queen, the king and the gate, in that order.
    if (withInfo) WriteFile("map_info/map1.txt", "7 10 5\r\n8 30 12\r\n3 25 1\r\n");
  }

  // Runs LoadMap and returns the exit status it ended with, or 0 if it returned.
  int RunLoadMap() {
    // A fatal error reaches the test as a thrown GameExitRequest. Catching it here lets a test go
    // on to look at what had been loaded before the error.
    try {
      LoadMap(1);
    } catch (const GameExitRequest& exit) {
      return exit.status;
    }
    return 0;
  }
};

TEST_F(MapFilesTest, AlignedFilesFillEachAreaWithABlankInTheLastColumn) {
  WriteMap();
  ASSERT_EQ(RunLoadMap(), 0);
  for (int16_t k = 1; k <= kAreaCount; ++k) {
    for (int y = 0; y < kAreaHeight; ++y) {
      // The file holds 59 bytes for each row, and the CR LF after them fills the 60th column as
      // one blank.
      std::string expected(kAreaWidth - 1, static_cast<char>('0' + k));
      expected[0] = static_cast<char>('A' + y);
      ASSERT_EQ(AreaRow(k, y), expected + " ") << "area " << k << " row " << y;
    }
  }
  EXPECT_EQ(gQueenPlacement.area, 7);
  EXPECT_EQ(gQueenPlacement.x, 10);
  EXPECT_EQ(gKingPlacement.x, 30);
  EXPECT_EQ(gKingPlacement.y, 12);
  EXPECT_EQ(gGatePlacement.area, 3);
  EXPECT_EQ(gGatePlacement.x, 25);
  EXPECT_EQ(gGatePlacement.y, 1);
}

// Characters fill the area row by row, 60 to a row, and a CR LF counts as one blank. In the second
// case 60 'w' fill row 0, so their break lands in column 0 of row 1 and the 59 'v' follow in
// columns 1 to 59. The last case has 1300 characters for 20 x 60 = 1200 places, so 100 are left
// over.
TEST_F(MapFilesTest, AreaFileContentRules) {
  const std::string blank60(kAreaWidth, ' ');
  struct Case {
    const char* name;
    // A std::string built with an explicit length, because one case holds a NUL byte that would
    // cut a C string short.
    std::string file;
    int y;
    std::string row;  // expected row y of area 5
  } cases[] = {
      {"empty file is all blank", "", 19, blank60},
      {"a 60-byte line moves its break to the next row",
       std::string(60, 'w') + "\r\n" + std::string(59, 'v') + "\r\n", 1,
       " " + std::string(59, 'v')},
      {"nul and lone cr are stored", std::string("a\0b\rc", 5), 0,
       std::string("a\0b\rc", 5) + std::string(55, ' ')},
      {"byte 255 becomes a blank",
       "a\xff"
       "b",
       0, "a b" + std::string(57, ' ')},
      {"ctrl-z ends the file",
       std::string("ab\x1a"
                   "cd",
                   5),
       0, "ab" + std::string(58, ' ')},
      {"tab and escape are stored", "\t\x1b", 0, "\t\x1b" + std::string(58, ' ')},
      {"past 1200 characters nothing is read", std::string(1300, 'q'), 19, std::string(60, 'q')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the grid between cases, so a row left by the case before cannot satisfy this one.
    ResetGameState();
    WriteFile("map_form/map1/5.txt", c.file);
    LoadAreaFile("map_form/map1/", 5);
    EXPECT_EQ(AreaRow(5, c.y), c.row);
    // Nothing outside area 5 is touched.
    EXPECT_EQ(gWorldGrid[AreaRowBase(4) * kWorldColumns + AreaColumnBase(4)], 0);
    // The grid is one flat array, indexed by row times kWorldColumns plus column. A cell that no
    // load reached holds 0, which differs from the blank (32) written for missing text.
    EXPECT_EQ(gWorldGrid[AreaRowBase(6) * kWorldColumns + AreaColumnBase(6)], 0);
  }
}

// Reading stops at the first thing that is not a number: after "4 x" the king keeps x and y at 0
// and the gate is untouched. Values wrap to 16 bits, so 65537 becomes 65537 - 65536 = 1 and -32769
// becomes 32767. Ctrl-Z ends the text, which is why the 9 behind it is not read.
TEST_F(MapFilesTest, MapInfoWithFewerNumbersOrTextKeepsTheRest) {
  struct Case {
    const char* text;
    Placement queen, king, gate;
  } cases[] = {
      {"7 10 5 8 30 12", {7, 10, 5}, {8, 30, 12}, {0, 0, 0}},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10", {1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
      {"1 2 3 4 x 6 7 8 9", {1, 2, 3}, {4, 0, 0}, {0, 0, 0}},
      {"", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"65537 -1 -32769 0 0 0 0 0 0", {1, -1, 32767}, {0, 0, 0}, {0, 0, 0}},
      {"1 2 3 4 5 6 7 8\x1a 9", {1, 2, 3}, {4, 5, 6}, {7, 8, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The zeros expected for numbers that were not read come from this reset, so it has to precede
    // each load.
    ResetGameState();
    WriteFile("info.txt", c.text);
    LoadMapInfo("info.txt");
    for (auto [got, want] : {std::pair{gQueenPlacement, c.queen}, std::pair{gKingPlacement, c.king},
                             std::pair{gGatePlacement, c.gate}}) {
      EXPECT_EQ(got.area, want.area);
      EXPECT_EQ(got.x, want.x);
      EXPECT_EQ(got.y, want.y);
    }
  }
}

TEST_F(MapFilesTest, MissingAreaFileEndsTheRunAfterTheAreasBeforeIt) {
  WriteMap(/*skipArea=*/3);
  EXPECT_EQ(RunLoadMap(), kFatalExitStatus);
  // Column 1 is looked at because column 0 holds the row letter instead of the area's digit.
  EXPECT_EQ(AreaRow(1, 0)[1], '1');
  EXPECT_EQ(AreaRow(2, 0)[1], '2');
  // Areas after the missing one and the map info file were not read.
  EXPECT_EQ(AreaRow(4, 0)[1], '\0');
  // Still 0 from the reset, where the info file would have put 7.
  EXPECT_EQ(gQueenPlacement.area, 0);
  EXPECT_NE(std::string(console_.errorNote).find("map_form/map1/3.txt in "), std::string::npos);
}

// Only a regular file is an area file: anything else at its path is the data
// error, never a wait or an empty area.
TEST_F(MapFilesTest, AreaPathThatIsNoRegularFileEndsTheRun) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since a lambda without captures converts to one.
    void (*make)(const char* path);
    const char* reason;
  } cases[] = {
      {"a folder", [](const char* path) { std::filesystem::create_directory(path); },
       ": Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGameState();
    // Emptied so that the text checked below must come from this case's error.
    console_.errorNote[0] = '\0';
    std::filesystem::remove_all("map_form");
    // Has to come before make: create_directory adds a single level and fails if map_form/map1 is
    // not there yet. Area 5 is skipped to leave its path free.
    WriteMap(/*skipArea=*/5);
    c.make("map_form/map1/5.txt");
    EXPECT_EQ(RunLoadMap(), kFatalExitStatus);
    EXPECT_EQ(AreaRow(4, 0)[1], '4');
    EXPECT_EQ(AreaRow(5, 0)[1], '\0');
    const std::string note = console_.errorNote;
    EXPECT_NE(note.find("map_form/map1/5.txt in "), std::string::npos) << note;
    EXPECT_NE(note.find(c.reason), std::string::npos) << note;
  }
}

TEST_F(MapFilesTest, MissingMapInfoFileEndsTheRunAfterAllNineAreas) {
  WriteMap(0, /*withInfo=*/false);
  EXPECT_EQ(RunLoadMap(), kFatalExitStatus);
  // The last area is already in the grid, which shows that the info file is opened after the area
  // files.
  EXPECT_EQ(AreaRow(9, 0)[1], '9');
  EXPECT_NE(std::string(console_.errorNote).find("map_info/map1.txt in "), std::string::npos);
}

}  // namespace
