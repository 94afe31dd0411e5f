// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world shipped in data/: its files line up with the grid and load whole,
// and walking it with the real key handler shows that the gate alone keeps the
// hero from the King until the Queen has been found.
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/shift_jis.h"
#include "exploration/hero_movement.h"
#include "support/test_support.h"
#include "world/boss_markers.h"
#include "world/map_files.h"
#include "world/world_grid.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAreaLineBytes = kAreaWidth - 1;  // the line break fills the last column
constexpr int kGlyphBytes = 2;
constexpr std::array<int, 4> kDirections = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight};

struct HeroSpot {
  uint16_t area;
  uint16_t x;
  uint16_t y;
};

// Whether both cells of a two-column glyph at (x, y) of an area are free.
bool GlyphStandsFree(uint16_t area, int x, int y) {
  gHero.area = area;
  return IsFreeAreaCell(x, y) && IsFreeAreaCell(x + 1, y);
}

bool HeroStandsFree(const HeroSpot& spot) { return GlyphStandsFree(spot.area, spot.x, spot.y); }

// Every place the hero can reach from the start, found by pressing each arrow
// key at each place through the real key handler, transitions included.
class Walk {
 public:
  explicit Walk(const HeroSpot& start) { Visit(start); }

  void Run() {
    for (size_t next = 0; next < queue_.size(); ++next) {
      const HeroSpot from = queue_[next];
      for (int key : kDirections) {
        gHero.area = from.area;
        gHero.x = from.x;
        gHero.y = from.y;
        HandleKey(key);
        const HeroSpot to = {gHero.area, gHero.x, gHero.y};
        ASSERT_TRUE(to.area >= 1 && to.area <= kAreaCount && to.x <= kLastHeroX &&
                    to.y < kAreaHeight)
            << "key " << key << " from area " << from.area << " (" << from.x << ", " << from.y
            << ") left the world: area " << to.area << " (" << to.x << ", " << to.y << ")";
        ASSERT_TRUE(HeroStandsFree(to))
            << "key " << key << " from area " << from.area << " (" << from.x << ", " << from.y
            << ") puts the hero on a wall at (" << to.x << ", " << to.y << ") of area " << to.area;
        Visit(to);
      }
    }
  }

  // Whether the hero ever stands on the seam column, which only happens where
  // a passage is open on one side of the seam and closed on the other; from
  // there it could walk along the seam past every wall.
  bool ReachesSeam() const {
    for (const HeroSpot& spot : queue_) {
      if (spot.x == kLastHeroX) return true;
    }
    return false;
  }

  std::set<int> Areas() const {
    std::set<int> areas;
    for (const HeroSpot& spot : queue_) areas.insert(spot.area);
    return areas;
  }

  // Whether the hero can stand on the cell, with either half of its glyph.
  bool Covers(int16_t area, int x, int y) const {
    for (int left = x - 1; left <= x; ++left) {
      if (left >= 0 && left <= kLastHeroX && seen_[area][left][y]) return true;
    }
    return false;
  }

 private:
  void Visit(const HeroSpot& spot) {
    bool& seen = seen_[spot.area][spot.x][spot.y];
    if (seen) return;
    seen = true;
    queue_.push_back(spot);
  }

  bool seen_[kAreaCount + 1][kLastHeroX + 1][kAreaHeight] = {};
  std::vector<HeroSpot> queue_;
};

class ShippedWorldTest : public test::GameTest {
 protected:
  void SetUp() override {
    test::GameTest::SetUp();
    // The base fixture puts the working directory back afterwards.
    fs::current_path(KINGSGATE_SHIPPED_WORLD_DIR);
    LoadMap(1);
    ASSERT_EQ(LoadHeroStatus(), 1);
    ASSERT_EQ(LoadEnemyTemplates(), 1);
    gHero.area = kStartArea;
    ASSERT_LE(gHero.x, kLastHeroX);
    ASSERT_LT(gHero.y, kAreaHeight);
    start_ = {gHero.area, gHero.x, gHero.y};
  }

  HeroSpot start_ = {};
};

// Each area file must fill its area exactly, with every double-byte character
// on an even column where the two-column hero lines up with it; the records
// must load whole, with two-column symbols and a start on floor.
TEST_F(ShippedWorldTest, FilesLineUpAndLoadWhole) {
  for (int k = 1; k <= kAreaCount; ++k) {
    SCOPED_TRACE("area " + std::to_string(k));
    const std::string text = ReadFile("map_form/map1/" + std::to_string(k) + ".txt");
    ASSERT_EQ(text.size(), static_cast<size_t>(kAreaHeight * (kAreaLineBytes + 2)));
    for (int y = 0; y < kAreaHeight; ++y) {
      const std::string line = text.substr(y * (kAreaLineBytes + 2), kAreaLineBytes + 2);
      ASSERT_EQ(line.substr(kAreaLineBytes), "\r\n") << "line " << y + 1;
      for (int x = 0; x < kAreaLineBytes;) {
        const auto byte = static_cast<uint8_t>(line[x]);
        if (IsShiftJisLead(byte)) {
          ASSERT_EQ(x % 2, 0) << "double-byte character on odd column, line " << y + 1;
          ASSERT_LT(x + 1, kAreaLineBytes) << "character cut by the line break, line " << y + 1;
          x += 2;
        } else {
          ASSERT_EQ(byte, kFreeCell) << "single byte other than the blank, line " << y + 1;
          ++x;
        }
      }
    }
  }

  EXPECT_GT(std::strlen(gHero.name), 0u);
  EXPECT_EQ(gHero.level, 1);
  EXPECT_GT(gHero.stats[kStatMaxHp], 0);
  EXPECT_EQ(gHero.x % 2, 0);
  EXPECT_TRUE(HeroStandsFree(start_)) << "start (" << start_.x << ", " << start_.y << ")";

  uint32_t previousStrength = 0;
  for (const EnemyRecord& enemy : gEnemyTemplates) {
    SCOPED_TRACE(enemy.name);
    ASSERT_EQ(std::strlen(enemy.symbol), static_cast<size_t>(kGlyphBytes));
    EXPECT_TRUE(IsShiftJisLead(static_cast<uint8_t>(enemy.symbol[0])));
    // A divisor of the damage formulas: zero would make every blow miss.
    EXPECT_GT(enemy.stats[kStatDefense] * enemy.stats[kStatToughness], 0);
    uint32_t strength = 0;
    for (uint16_t stat : enemy.stats) strength += stat;
    EXPECT_GT(strength, previousStrength) << "kinds grow stronger from Pawn to King";
    previousStrength = strength;
  }
}

// With the gate shut the Queen can be reached and the King cannot; once it is
// open every area can be walked, the boss markers stand where the hero can go,
// and no key ever puts the hero on a wall, on a seam or outside the world.
TEST_F(ShippedWorldTest, TheGateAloneBarsTheWayToTheKing) {
  const Placement queen = gQueenPlacement;
  const Placement king = gKingPlacement;
  ASSERT_NE(queen.area, king.area);
  ASSERT_NE(king.area, kStartArea);
  ASSERT_EQ((gGatePlacement.x - 1) % 2, 0);
  ASSERT_TRUE(gGatePlacement.x >= 1 && gGatePlacement.x <= kAreaWidth - kGateColumns + 1);

  // Entering a boss area would open the gate, so the closed walk names none.
  gQueenPlacement.area = 0;
  gKingPlacement.area = 0;
  Walk closed(start_);
  closed.Run();
  ASSERT_FALSE(HasFatalFailure());
  const std::set<int> closedAreas = closed.Areas();
  EXPECT_TRUE(closedAreas.count(queen.area)) << "the Queen cannot be reached from the start";
  EXPECT_TRUE(closedAreas.count(gGatePlacement.area)) << "the gate cannot be reached";
  EXPECT_FALSE(closedAreas.count(king.area)) << "the King can be reached past the closed gate";

  gQueenPlacement = queen;
  gKingPlacement = king;
  OpenGate();
  Walk open(start_);
  open.Run();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(open.Areas().size(), static_cast<size_t>(kAreaCount));
  EXPECT_FALSE(open.ReachesSeam());

  for (const Placement& boss : {queen, king}) {
    SCOPED_TRACE("marker in area " + std::to_string(boss.area));
    const int x = boss.x - 1;
    const int y = boss.y - 1;
    EXPECT_EQ(x % 2, 0);
    EXPECT_TRUE(GlyphStandsFree(static_cast<uint16_t>(boss.area), x, y));
    EXPECT_TRUE(open.Covers(boss.area, x, y) && open.Covers(boss.area, x + 1, y));
  }
}

}  // namespace
