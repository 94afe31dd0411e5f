// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Start-up in its fixed order and the key loop.
#include "frame/startup.h"

#include <string>

#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/key_codes.h"
#include "files/fatal_error.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

using test::kHero;
using test::ScreenText;

class StartUpTest : public test::GameTest {
 protected:
  // A small world: every area blank but for its letter in column 0 of each row.
  void WriteWorld(int skipArea = 0) {
    for (int k = 1; k <= kAreaCount; ++k) {
      if (k == skipArea) continue;
      std::string text;
      for (int r = 0; r < kAreaHeight; ++r) {
        text += std::string(1, static_cast<char>('a' + k - 1)) + std::string(58, ' ') + "\r\n";
      }
      WriteFile("map_form/map1/" + std::to_string(k) + ".txt", text);
    }
    WriteFile("map_info/map1.txt", "9 3 3\r\n3 5 5\r\n5 25 1\r\n");
  }
  void WriteHero(int x, int y) {
    WriteFile("Hero_Info/Hero_Status_Info.txt", "H 100 10 10 10 10 10 0 0 1 0 0 0 0 0 0 0 0 0 0 " +
                                                    std::to_string(x) + " " + std::to_string(y));
  }
  int Run() {
    try {
      StartUp();
    } catch (const GameExitRequest& exit) {
      return exit.status;
    }
    return 0;
  }
};

std::string AreaSevenRow() { return "g" + std::string(59, ' '); }

TEST_F(StartUpTest, DrawsAreaSevenAndTheHeroWithTheCursorAfterTheGlyph) {
  WriteWorld();
  WriteHero(20, 6);
  WriteFile("Enemy_Info/Pawn_Status_Info.txt", "Pawn 1 P 0 0 30 1 1 1 1 1 0");
  ASSERT_EQ(Run(), 0);
  for (int y = 0; y < kAreaHeight; ++y) {
    std::string expected = AreaSevenRow();
    if (y == 6) expected.replace(20, 2, kHero);
    EXPECT_EQ(ScreenText(y), expected) << y;
  }
  EXPECT_EQ(gHero.area, kStartArea);
  EXPECT_EQ(EmulatedScreen().cursorX, 22);
  EXPECT_EQ(EmulatedScreen().cursorY, 6);
  EXPECT_EQ(gHpPools[kPawn][0], 30);
  // No marker and no gate at start-up, though area 7 is not theirs anyway.
  EXPECT_EQ(gTextAttribute, 0);
}

TEST_F(StartUpTest, WithoutTheHeroFileTheHeroStandsAtTheTopLeft) {
  WriteWorld();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(ScreenText(0, 0, 2), kHero);
  EXPECT_EQ(ScreenText(1), AreaSevenRow());
}

TEST_F(StartUpTest, AreaIsDrawnFromWhereverTheCursorStands) {
  WriteWorld();
  WriteHero(4, 2);
  WriteToScreen(EmulatedScreen(), "earlier output\n\n", 16);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(ScreenText(0, 0, 14), "earlier output");
  EXPECT_EQ(ScreenText(3), AreaSevenRow());
  EXPECT_EQ(ScreenText(21), AreaSevenRow());
  EXPECT_EQ(ScreenText(2, 4, 2), kHero);  // the glyph goes to its absolute position
}

TEST_F(StartUpTest, MissingAreaFileEndsStartUpWithTheDataErrorAtTheTopLeft) {
  WriteWorld(/*skipArea=*/5);
  WriteHero(4, 2);
  ASSERT_EQ(Run(), kFatalExitStatus);
  EXPECT_EQ(ScreenText(0, 0, 6),
            "\x83t\x83@\x83"
            "C");  // ファイ
  EXPECT_EQ(ScreenText(3, 0, 4), " 30 ");
  EXPECT_EQ(ScreenText(4), std::string(60, ' '));
  // The hero file was never read.
  EXPECT_EQ(gHero.x, 0);
  EXPECT_NE(std::string(console_.errorNote).find("map_form/map1/5.txt in "), std::string::npos);
}

TEST_F(StartUpTest, KeyLoopHandsEveryCodeToTheHandlerInOrder) {
  WriteWorld();
  WriteHero(10, 10);
  ASSERT_EQ(Run(), 0);
  // Up arrow (224, 72), capital K (left), keypad 6 (0, 77), a letter, F1 (0, 59).
  console_.PushKeys({kKeyPrefixExtended, kKeyUp, 'K', kKeyPrefixFunction, kKeyRight, 'q',
                     kKeyPrefixFunction, kKeyF1});
  RunKeyLoop();
  EXPECT_EQ(gHero.x, 10);
  EXPECT_EQ(gHero.y, 9);
  EXPECT_EQ(ScreenText(9, 8, 4), "  " + kHero);
  EXPECT_EQ(console_.PendingKeys(), 0u);
}

}  // namespace
