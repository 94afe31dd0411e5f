// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Area transitions: the scroll frames, the entry position, the boss markers
// and the gate, and keys typed meanwhile.
#include "exploration/area_transitions.h"

#include <string>
#include <vector>

#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/screen_buffer.h"
#include "exploration/hero_movement.h"
#include "frame/startup.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

using test::kHero;
using test::ScreenAttribute;
using test::ScreenText;

// Each area's cells hold its letter, so a frame's rows tell where they came from.
char AreaLetter(int area) { return static_cast<char>('a' + area - 1); }

class AreaTransitionsTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The hero's paths along row 5 and column 10 are free everywhere.
    test::FillAreas([](int area, int x, int y) {
      bool path = y == 5 || x == 10 || x == 11;
      return path ? ' ' : AreaLetter(area);
    });
    console_.hookContext = this;
    console_.onFrame = [](void* self) {
      auto* test = static_cast<AreaTransitionsTest*>(self);
      test->frames_.push_back({ScreenText(0), ScreenText(19), ScreenText(20)});
      test->cursorsAtFrames_.push_back({EmulatedScreen().cursorX, EmulatedScreen().cursorY});
    };
  }

 public:
  struct Frame {
    std::string top, bottom, below;
  };
  std::vector<Frame> frames_;
  std::vector<std::pair<int, int>> cursorsAtFrames_;
};

std::string Row(int area, int y) { return test::AreaRowText(area, y); }

TEST_F(AreaTransitionsTest, EachDirectionScrollsItsFramesAndEntersOnTheFarEdge) {
  struct Case {
    const char* name;
    int area, x, y, key;
    size_t frames;
    int areaAfter, xAfter, yAfter;
    std::string firstTop;  // row 0 of the first frame
  } cases[] = {
      {"right", 7, 57, 5, kKeyRight, 60, 8, 0, 5, Row(7, 0).substr(1) + Row(8, 0).substr(0, 1)},
      {"left", 8, 0, 5, kKeyLeft, 60, 7, 57, 5, Row(7, 0).substr(59) + Row(8, 0).substr(0, 59)},
      {"down", 4, 10, 19, kKeyDown, 20, 7, 10, 0, Row(4, 1)},
      {"up", 7, 10, 0, kKeyUp, 20, 4, 10, 19, Row(4, 19)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frames_.clear();
    cursorsAtFrames_.clear();
    console_.frameCount = 0;
    gHero.area = static_cast<uint16_t>(c.area);
    gHero.x = static_cast<uint16_t>(c.x);
    gHero.y = static_cast<uint16_t>(c.y);
    MoveCursorTo(30, 30);  // wherever the cursor stood, frames begin at the top left
    HandleKey(c.key);
    EXPECT_EQ(frames_.size(), c.frames);
    if (frames_.empty()) continue;
    EXPECT_EQ(frames_.front().top, c.firstTop);
    // The last frame is the new area as the area view draws it.
    EXPECT_EQ(frames_.back().top, Row(c.areaAfter, 0));
    EXPECT_EQ(frames_.back().bottom, Row(c.areaAfter, 19));
    for (auto cursor : cursorsAtFrames_) EXPECT_EQ(cursor, (std::pair{0, 0}));
    EXPECT_EQ(gHero.area, c.areaAfter);
    EXPECT_EQ(gHero.x, c.xAfter);
    EXPECT_EQ(gHero.y, c.yAfter);
    EXPECT_EQ(ScreenText(c.yAfter, c.xAfter, 2), kHero);
    // Drawn with puts: the cursor ends at the start of the next row.
    EXPECT_EQ(EmulatedScreen().cursorX, 0);
    EXPECT_EQ(EmulatedScreen().cursorY, c.yAfter + 1);
  }
}

// Sideways scrolls have three times the frames of upward and downward ones;
// each frame's pace makes every direction take about a quarter second.
TEST_F(AreaTransitionsTest, EveryDirectionIsPacedToAboutAQuarterSecond) {
  struct Case {
    const char* name;
    int area, x, y, key;
  } cases[] = {
      {"right", 7, 57, 5, kKeyRight},
      {"left", 8, 0, 5, kKeyLeft},
      {"down", 4, 10, 19, kKeyDown},
      {"up", 7, 10, 0, kKeyUp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console_.framePacedMs = 0;
    gHero.area = static_cast<uint16_t>(c.area);
    gHero.x = static_cast<uint16_t>(c.x);
    gHero.y = static_cast<uint16_t>(c.y);
    HandleKey(c.key);
    EXPECT_GE(console_.framePacedMs, 200);
    EXPECT_LE(console_.framePacedMs, 300);
  }
}

TEST_F(AreaTransitionsTest, VerticalFramesBlankTheRowBelowTheWindow) {
  gHero.area = 4;
  gHero.x = 10;
  gHero.y = 19;
  FetchConsoleHandle();
  MoveCursorTo(0, 20);
  PutText("xxxxxxxxxx");
  HandleKey(kKeyDown);
  EXPECT_EQ(frames_.size(), static_cast<size_t>(kAreaHeight));
  for (const Frame& f : frames_) EXPECT_EQ(f.below, std::string(60, ' '));
}

TEST_F(AreaTransitionsTest, EnteringTheQueensAreaShowsHerMarkerOverTheHeroAndOpensTheGate) {
  std::strcpy(gEnemyTemplates[kQueen].symbol, "\x8c\xe3");  // 后
  std::strcpy(gEnemyTemplates[kKing].symbol, "\x89\xa4");   // 王
  gQueenPlacement = {8, 1, 6};  // on the entry cells of a move right along row 5
  gKingPlacement = {8, 31, 3};  // same area: only the Queen is drawn
  gGatePlacement = {2, 5, 1};
  gHero.area = 7;
  gHero.x = 57;
  gHero.y = 5;
  HandleKey(kKeyRight);
  EXPECT_EQ(ScreenText(5, 0, 2), "\x8c\xe3");
  EXPECT_EQ(ScreenAttribute(0, 5), kAttributeWhite | kAttributeBright);
  EXPECT_EQ(ScreenText(2, 30, 2), Row(8, 2).substr(30, 2));  // no King marker
  EXPECT_EQ(gTextAttribute, kAttributeWhite);
  EXPECT_TRUE(IsFreeCell(AreaRowBase(2), AreaColumnBase(2) + 4));
  EXPECT_TRUE(IsFreeCell(AreaRowBase(2) + 1, AreaColumnBase(2) + 13));
}

TEST_F(AreaTransitionsTest, EveryEntryDrawsTheMarkerAndReopensTheGate) {
  std::strcpy(gEnemyTemplates[kKing].symbol, "\x89\xa4");
  gKingPlacement = {8, 21, 9};
  gGatePlacement = {2, 5, 1};
  const int gateCell = AreaRowBase(2) * kWorldColumns + AreaColumnBase(2) + 4;
  gHero.area = 7;
  gHero.x = 57;
  gHero.y = 5;
  HandleKey(kKeyRight);
  EXPECT_EQ(ScreenText(8, 20, 2), "\x89\xa4");
  EXPECT_EQ(gWorldGrid[gateCell], ' ');
  gWorldGrid[gateCell] = '#';  // closed again behind the hero's back
  HandleKey(kKeyLeft);         // back to area 7: no marker there
  EXPECT_EQ(gWorldGrid[gateCell], '#');
  gHero.x = 57;
  HandleKey(kKeyRight);
  EXPECT_EQ(ScreenText(8, 20, 2), "\x89\xa4");
  EXPECT_EQ(gWorldGrid[gateCell], ' ');
}

// A mode that shows the frames its own way passes its drawer: it is given
// every frame, in order, with the hero where the frame shows him, and the
// area view draws none of them.
struct DrawnFrame {
  ScrollAxis axis;
  int16_t shift;
  uint16_t heroX, heroY;
};
std::vector<DrawnFrame> gDrawnFrames;
void RecordFrame(ScrollAxis axis, int16_t shift) {
  gDrawnFrames.push_back({axis, shift, gHero.x, gHero.y});
}

TEST_F(AreaTransitionsTest, AModesOwnDrawerDrawsEveryFrame) {
  struct Case {
    const char* name;
    int area, x, y;
    AreaExit exit;
    ScrollAxis axis;
    int16_t firstShift;
    uint16_t entryX, entryY;
  } cases[] = {
      {"right", 7, 57, 5, AreaExit::Right, ScrollAxis::Sideways, -59, 0, 5},
      {"left", 8, 0, 5, AreaExit::Left, ScrollAxis::Sideways, 59, 57, 5},
      {"down", 4, 10, 19, AreaExit::Below, ScrollAxis::UpDown, -19, 10, 0},
      {"up", 7, 10, 0, AreaExit::Above, ScrollAxis::UpDown, 19, 10, 19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gDrawnFrames.clear();
    frames_.clear();
    ClearScreenBuffer(EmulatedScreen());
    gHero.area = static_cast<uint16_t>(c.area);
    gHero.x = static_cast<uint16_t>(c.x);
    gHero.y = static_cast<uint16_t>(c.y);
    FetchConsoleHandle();
    EnterArea(c.exit, RecordFrame);
    const size_t count = static_cast<size_t>(c.firstShift < 0 ? -c.firstShift : c.firstShift) + 1;
    ASSERT_EQ(gDrawnFrames.size(), count);
    EXPECT_EQ(frames_.size(), count) << "each frame is still ended and paced";
    for (size_t i = 0; i < count; ++i) {
      const DrawnFrame& f = gDrawnFrames[i];
      const bool last = i + 1 == count;
      EXPECT_EQ(f.axis, c.axis);
      EXPECT_EQ(f.shift, c.firstShift < 0 ? c.firstShift + static_cast<int>(i)
                                          : c.firstShift - static_cast<int>(i));
      EXPECT_EQ(f.heroX, last ? c.entryX : c.x) << i;
      EXPECT_EQ(f.heroY, last ? c.entryY : c.y) << i;
    }
    EXPECT_EQ(ScreenText(10), std::string(60, ' ')) << "no frame of the area view";
    EXPECT_EQ(ScreenText(c.entryY, c.entryX, 2), kHero);
  }
}

TEST_F(AreaTransitionsTest, KeysTypedDuringTheScrollAreHandledAfterwardsInOrder) {
  gHero.area = 7;
  gHero.x = 57;
  gHero.y = 5;
  console_.onFrame = [](void* self) {
    auto* test = static_cast<AreaTransitionsTest*>(self);
    // Two right presses typed while the first frames are drawn.
    if (test->frames_.size() < 2) test->console_.PushKeys({kKeyPrefixExtended, kKeyRight});
    test->frames_.push_back({});
  };
  console_.PushKeys({kKeyPrefixExtended, kKeyRight});
  RunKeyLoop();
  EXPECT_EQ(gHero.area, 8);
  EXPECT_EQ(gHero.x, 4);  // entered at 0, then two full steps
  EXPECT_EQ(console_.PendingKeys(), 0u);
}

}  // namespace
