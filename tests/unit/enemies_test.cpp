// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Enemy templates, their files and the HP pools.
#include "characters/enemies.h"

#include <string>

#include "support/test_support.h"

namespace {

// Writes the status files of the six enemy kinds, loads them and checks the templates and the HP
// pools filled from them. The loader goes through the files in kind order and stops at a missing
// one, but goes on past one whose contents are short or odd. A kind's number indexes these names,
// the templates and, for the first four, the pools, so the names must keep the order of the kind
// constants.
constexpr const char* kKinds[] = {"Pawn", "Knight", "Bishop", "Rook", "Queen", "King"};

class EnemiesTest : public test::GameTest {
 protected:
  // Called after WriteAll, it replaces one kind's file and leaves the other five valid.
  void WriteKind(int kind, const std::string& text) {
    WriteFile(std::string("Enemy_Info/") + kKinds[kind] + "_Status_Info.txt", text);
  }
  void WriteAll() {
    for (int kind = 0; kind < kEnemyKindCount; ++kind) {
      // Maximum HP runs from 10 to 60 by kind, so values loaded into the wrong template or pool
      // show up.
      WriteKind(kind, std::string(kKinds[kind]) + " 1 \x95\xba 2 3 " +
                          std::to_string(10 * (kind + 1)) + " 5 6 7 8 9\r\n4\r\n");
    }
  }
};

TEST_F(EnemiesTest, AllSixLoadAndFillTheFourPools) {
  WriteAll();
  EXPECT_EQ(LoadEnemyTemplates(), 1);
  for (int kind = 0; kind < kEnemyKindCount; ++kind) {
    const EnemyRecord& e = gEnemyTemplates[kind];
    EXPECT_STREQ(e.name, kKinds[kind]);
    EXPECT_EQ(e.valueA, 1);
    EXPECT_STREQ(e.symbol, "\x95\xba");
    EXPECT_EQ(e.valueB, 2);
    EXPECT_EQ(e.valueC, 3);
    EXPECT_EQ(e.stats[kStatMaxHp], 10 * (kind + 1));
    EXPECT_EQ(e.stats[kStatSpareB], 9);
    EXPECT_EQ(e.valueD, 4);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
  }
  for (int kind = 0; kind < kPooledKindCount; ++kind) {
    for (uint16_t hp : gHpPools[kind]) EXPECT_EQ(hp, 10 * (kind + 1));
  }
}

TEST_F(EnemiesTest, AMissingFileStopsLoadingThere) {
  // Without the Bishop's file two pools are filled; without the Queen's all four are, as she comes
  // after the pooled kinds.
  for (int missing : {kBishop, kQueen}) {
    // Templates and pools are globals; the checks for 0 need them cleared before each round.
    ResetGameState();
    std::filesystem::remove_all("Enemy_Info");
    WriteAll();
    std::filesystem::remove(std::string("Enemy_Info/") + kKinds[missing] + "_Status_Info.txt");
    EXPECT_EQ(LoadEnemyTemplates(), 0);
    for (int kind = 0; kind < kEnemyKindCount; ++kind) {
      bool loaded = kind < missing;
      EXPECT_EQ(gEnemyTemplates[kind].stats[kStatMaxHp], loaded ? 10 * (kind + 1) : 0)
          << kKinds[kind];
      if (kind < kPooledKindCount) {
        EXPECT_EQ(gHpPools[kind][6], loaded ? 10 * (kind + 1) : 0) << kKinds[kind];
      }
    }
  }
}

TEST_F(EnemiesTest, OddFileContents) {
  struct Case {
    const char* name;
    std::string text;
    const char* symbol;
    // Unsigned, so -1 in the file is expected as 65535, in the template and in the pool alike.
    uint16_t hp;
    // The last number read, so it shows whether the fields before it were split rightly. In the
    // case with x, reading stops at valueC, and both HP and this stay 0.
    int16_t valueD;
  } cases[] = {
      {"empty file counts as loaded", "", "", 0, 0},
      {"extra numbers are not read", "P 1 ab 2 3 4 5 6 7 8 9 10 11 12", "ab", 4, 10},
      {"hp -1 is 65535", "P 1 ab 2 3 -1 5 6 7 8 9 10", "ab", 65535, 10},
      {"three-byte symbol is kept whole", "P 1 abc 2 3 4 5 6 7 8 9 10", "abc", 4, 10},
      {"long symbol is cut at a character boundary", "P 1 \x95\xba\x95\xba 2 3 4 5 6 7 8 9 10",
       "\x95\xba", 4, 10},
      {"a word where a number is due stops", "P 1 ab 2 x 4 5 6 7 8 9 10", "ab", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGameState();
    std::filesystem::remove_all("Enemy_Info");
    WriteAll();
    WriteKind(kPawn, c.text);
    EXPECT_EQ(LoadEnemyTemplates(), 1);
    const EnemyRecord& pawn = gEnemyTemplates[kPawn];
    EXPECT_STREQ(pawn.symbol, c.symbol);
    EXPECT_EQ(pawn.stats[kStatMaxHp], c.hp);
    EXPECT_EQ(pawn.valueD, c.valueD);
    EXPECT_EQ(pawn.x, 0);
    for (uint16_t hp : gHpPools[kPawn]) EXPECT_EQ(hp, c.hp);
    EXPECT_EQ(gEnemyTemplates[kKnight].stats[kStatMaxHp], 20);  // loading went on
  }
}

TEST_F(EnemiesTest, LongNameIsCutAndTheNumbersAfterItStillRead) {
  WriteAll();
  WriteKind(kRook, "ABCDEFGHIJKLMNOPQRSTUVWXYZ 1 ab 2 3 44 5 6 7 8 9 10");
  EXPECT_EQ(LoadEnemyTemplates(), 1);
  // Letters A to S are 19 characters. The cut T to Z must be consumed too, or they would stand
  // where the first number is due.
  EXPECT_STREQ(gEnemyTemplates[kRook].name, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(gEnemyTemplates[kRook].stats[kStatMaxHp], 44);
}

}  // namespace
