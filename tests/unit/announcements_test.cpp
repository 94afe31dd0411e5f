// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What the walking game tells a screen reader beside its screen: the area
// at start-up and after a crossing, the boss's mark there, the gate opening,
// and with L the way in each direction; all without changing the screen.
#include "adventure/announcements.h"

#include <string>
#include <vector>

#include "adventure/adventure_texts.h"
#include "characters/hero.h"
#include "console/key_codes.h"
#include "frame/startup.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

using test::ScreenText;

constexpr int kPrefix = kKeyPrefixExtended;

class WalkingAnnouncementsTest : public test::GameTest {
 protected:
  // Blank areas; `wall` marks cells of area 7 as walls ('#'); the Queen in
  // area 8 at (5, 5), the King in area 3, the gate's block in area 4 walled.
  void WriteWorld(int heroX, int heroY, const std::vector<std::pair<int, int>>& walls = {}) {
    for (int k = 1; k <= kAreaCount; ++k) {
      std::string rows[kAreaHeight];
      for (std::string& row : rows) row = std::string(kAreaWidth - 1, ' ');
      if (k == 7) {
        for (const auto& [x, y] : walls) rows[y][x] = '#';
      }
      if (k == 4) {
        for (int y = 0; y < 2; ++y) rows[y].replace(10, 10, std::string(10, '#'));
      }
      std::string text;
      for (const std::string& row : rows) text += row + "\r\n";
      WriteFile("map_form/map1/" + std::to_string(k) + ".txt", text);
    }
    WriteFile("map_info/map1.txt", "8 5 5\r\n3 5 5\r\n4 11 1\r\n");
    WriteFile("Hero_Info/Hero_Status_Info.txt", "Hero 30 10 5 5 4 5 20 0 1 0 0 0 0 0 0 0 0 0 0 " +
                                                    std::to_string(heroX) + " " +
                                                    std::to_string(heroY));
    // Every kind, or none is read.
    for (const char* kind : {"Pawn", "Knight", "Bishop", "Rook"}) {
      WriteFile(std::string("Enemy_Info/") + kind + "_Status_Info.txt",
                std::string(kind) + " 1 P 0 0 12 6 3 2 2 2 0");
    }
    WriteFile("Enemy_Info/Queen_Status_Info.txt", "Queen 5 \x8d\x40 0 0 5 3 1 1 1 1 0");
    WriteFile("Enemy_Info/King_Status_Info.txt", "King 6 \x89\xa4 0 0 5 3 1 1 1 1 0");
  }

  // Starts the game, plays the keys and answers what was announced.
  std::vector<std::string> Play(std::initializer_list<int> keys) {
    StartUp();
    console_.PushKeys(keys);
    RunKeyLoop();
    return console_.announcements;
  }

  // The screen's rows, to show that telling changed nothing on it.
  static std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    for (int y = 0; y < kMinScreenRows; ++y) rows.push_back(ScreenText(y));
    return rows;
  }
};

TEST_F(WalkingAnnouncementsTest, StartUpTellsTheArea) {
  WriteWorld(10, 10);
  EXPECT_EQ(Play({}), std::vector<std::string>{"Area 7."});
}

TEST_F(WalkingAnnouncementsTest, ACrossingTellsTheAreaTheBossMarkAndTheGate) {
  WriteWorld(57, 10);
  const std::vector<std::string> heard = Play({kPrefix, kKeyRight});
  ASSERT_EQ(gHero.area, 8);
  // The Queen's mark is drawn at (4, 4); the hero entered at (0, 10).
  EXPECT_EQ(heard, (std::vector<std::string>{"Area 7.", "Area 8.",
                                             "Mark of Queen \x8d\x40: 6 up, 2 right.",
                                             "The gate has opened."}));
}

TEST_F(WalkingAnnouncementsTest, AStepWithinTheAreaTellsNothing) {
  WriteWorld(10, 10);
  EXPECT_EQ(Play({kPrefix, kKeyRight, kPrefix, kKeyDown}).size(), 1u);
}

struct WayCase {
  const char* name;
  int heroX;
  int heroY;
  std::vector<std::pair<int, int>> walls;
  std::vector<std::string> heard;  // after "Area 7."
};

class WayTest : public WalkingAnnouncementsTest, public ::testing::WithParamInterface<WayCase> {};

// Area 7 is the world's bottom left: below it and left of it, the world ends.
TEST_P(WayTest, LTellsTheWayInEachDirectionAndDrawsNothing) {
  const WayCase& c = GetParam();
  WriteWorld(c.heroX, c.heroY, c.walls);
  StartUp();
  const std::vector<std::string> before = Screen();
  console_.PushKeys({'l'});
  RunKeyLoop();
  std::vector<std::string> heard(console_.announcements.begin() + 1, console_.announcements.end());
  EXPECT_EQ(heard, c.heard);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(gHero.x, c.heroX);
  EXPECT_EQ(gHero.y, c.heroY);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WayTest,
    ::testing::Values(WayCase{"OpenAround",
                              10,
                              10,
                              {{16, 10}},
                              {"Up: 10 steps, then area 4.", "Down: 9 steps, then a wall.",
                               "Left: 5 steps, then a wall.", "Right: 2 steps, then a wall."}},
                      // A wall one column past the hero's right half leaves a half step.
                      WayCase{"AHalfStepCounts",
                              10,
                              10,
                              {{13, 10}},
                              {"Up: 10 steps, then area 4.", "Down: 9 steps, then a wall.",
                               "Left: 5 steps, then a wall.", "Right: 1 step, then a wall."}},
                      WayCase{"AtTheEdges",
                              57,
                              0,
                              {{57, 1}},
                              {"Up: area 4 next.", "Down: a wall.", "Left: 29 steps, then a wall.",
                               "Right: area 8 next."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WalkingAnnouncementsTest, TheAdventuresLanguageIsSpokenToo) {
  WriteWorld(10, 10);
  SetAdventureLanguage(Language::Japanese);
  // エリア 7。
  EXPECT_EQ(Play({}), std::vector<std::string>{"\x83G\x83\x8a\x83"
                                               "A 7\x81"
                                               "B"});
}

}  // namespace
