// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Tests of the attack-up and defense-up effects and their labels on screen.
#include "battle/status_effects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "characters/hero.h"
#include "console/console.h"
#include "console/screen_buffer.h"
#include "frame/game_state.h"

namespace {

// Drives the attack-up and defense-up effects through the global state they share: the slots of
// each effect, the hero's stats, the flags of the label rows and the emulated screen. Applying an
// effect takes a slot, adds 5 to the stat and claims a label row if one is free; a test then sets
// the slot's turns to 0 and calls the expiry, which undoes this. The last tests compare the
// drawing operations with the ones that only keep the books, and draw labels on their own. Since
// the state is global, the fixture resets it around each test.
constexpr uint16_t kStartAttack = 30;
constexpr uint16_t kStartDefense = 20;

class StatusEffectsTest : public ::testing::Test {
 protected:
  // The stats are written after the reset, so every sum below starts from 30 and 20.
  void SetUp() override {
    ResetGameState();
    FetchConsoleHandle();
    gHero.stats[kStatAttack] = kStartAttack;
    gHero.stats[kStatDefense] = kStartDefense;
  }
  void TearDown() override { ResetGameState(); }

  // The two cells of label row i.
  static std::string Label(int row) {
    char out[8];
    size_t n = ReadScreenRow(EmulatedScreen(), kStatusLabelFirstRow + row, kStatusLabelColumn, 2,
                             out, sizeof out);
    return std::string(out, n);
  }

  // Half 0 is the left cell of the label and half 1 the right one.
  static uint16_t LabelAttribute(int row, int half = 0) {
    return EmulatedScreen().cells[kStatusLabelFirstRow + row][kStatusLabelColumn + half].attribute;
  }

  // The row counts from 0 within the label rows, not from the top of the screen. A free slot has
  // turns -1 and row 0, so row 0 alone does not mean that the slot owns a label.
  static void ExpectSlot(const StatusSlot& slot, int16_t turns, int16_t row) {
    EXPECT_EQ(slot.turns, turns);
    EXPECT_EQ(slot.row, row);
  }
};

TEST_F(StatusEffectsTest, StartValues) {
  for (const StatusSlot& slot : gAttackUpSlots) ExpectSlot(slot, -1, 0);
  for (const StatusSlot& slot : gDefenseUpSlots) ExpectSlot(slot, -1, 0);
  EXPECT_EQ(gLastAttackUpSlot, -1);
  EXPECT_EQ(gLastDefenseUpSlot, -1);
  for (int16_t used : gStatusRowUsed) EXPECT_EQ(used, 0);
}

// The label attribute is the earlier one with bit 8 set: 7 gives 15, while 12 already has the bit
// and stays 12.
struct AttributeCase {
  uint16_t before;
  uint16_t label;
};

TEST_F(StatusEffectsTest, FirstAttackUpTakesSlotZeroAndRowSixteenInBright) {
  // The label is the current attribute with the bright bit; 0 at start gives 8.
  for (AttributeCase c : {AttributeCase{0, 8}, AttributeCase{7, 15}, AttributeCase{12, 12}}) {
    SCOPED_TRACE(c.before);
    // The globals must be reset for each case, or the second one would take slot 1 and row 1.
    SetUp();
    ApplyTextAttribute(c.before);
    ApplyAttackUp();
    EXPECT_EQ(gLastAttackUpSlot, 0);
    ExpectSlot(gAttackUpSlots[0], 11, 0);
    EXPECT_EQ(gHero.stats[kStatAttack], kStartAttack + 5);
    EXPECT_EQ(gHero.stats[kStatDefense], kStartDefense);
    EXPECT_EQ(Label(0), "SA");
    EXPECT_EQ(LabelAttribute(0, 0), c.label);
    EXPECT_EQ(LabelAttribute(0, 1), c.label);
    EXPECT_EQ(gStatusRowUsed[0], 1);
    // White is expected whatever attribute was current before, so the earlier one is not put back
    // after the label.
    EXPECT_EQ(gTextAttribute, kAttributeWhite);
    EXPECT_EQ(gCursorPosition.X, 1);
    EXPECT_EQ(gCursorPosition.Y, 16);
  }
}

TEST_F(StatusEffectsTest, DefenseUpTakesTheNextFreeRow) {
  ApplyAttackUp();
  ApplyDefenseUp();
  EXPECT_EQ(gLastDefenseUpSlot, 0);
  // Slots are counted for each effect, but both effects share the label rows: this is slot 0 of
  // defense-up, yet row 1.
  ExpectSlot(gDefenseUpSlots[0], 11, 1);
  EXPECT_EQ(gHero.stats[kStatDefense], kStartDefense + 5);
  EXPECT_EQ(Label(0), "SA");
  EXPECT_EQ(Label(1), "SD");
  EXPECT_EQ(LabelAttribute(1), kAttributeWhite | kAttributeBright);
}

TEST_F(StatusEffectsTest, ExpireRightAfterApplyDoesNothing) {
  ApplyAttackUp();
  ApplyDefenseUp();
  // An expiry ends only a slot whose turns are 0, so the fresh 11 is neither ended nor counted
  // down.
  ExpireAttackUp();
  ExpireDefenseUp();
  EXPECT_EQ(gHero.stats[kStatAttack], kStartAttack + 5);
  EXPECT_EQ(gHero.stats[kStatDefense], kStartDefense + 5);
  ExpectSlot(gAttackUpSlots[0], 11, 0);
  ExpectSlot(gDefenseUpSlots[0], 11, 1);
  EXPECT_EQ(Label(0), "SA");
  EXPECT_EQ(Label(1), "SD");
}

TEST_F(StatusEffectsTest, ExpiryTakesTheBonusBackAndBlanksItsLabel) {
  ApplyDefenseUp();  // row 0
  ApplyAttackUp();   // row 1
  // The expiry does not count turns down itself, so the test brings the slot to its end by hand.
  gAttackUpSlots[0].turns = 0;
  ExpireAttackUp();
  EXPECT_EQ(gHero.stats[kStatAttack], kStartAttack);
  // The slot forgets its row when it ends, so the freed row has to be checked through the flag of
  // row 1.
  ExpectSlot(gAttackUpSlots[0], -1, 0);
  EXPECT_EQ(gStatusRowUsed[1], 0);
  EXPECT_EQ(gStatusRowUsed[0], 1);
  EXPECT_EQ(Label(1), "  ");
  EXPECT_EQ(LabelAttribute(1), kAttributeWhite);  // blanked in the current attribute
  EXPECT_EQ(Label(0), "SD");
  EXPECT_EQ(gHero.stats[kStatDefense], kStartDefense + 5);
}

TEST_F(StatusEffectsTest, NextApplyTakesTheLowestFreeRow) {
  ApplyAttackUp();   // row 0
  ApplyAttackUp();   // row 1
  ApplyDefenseUp();  // row 2
  gAttackUpSlots[1].turns = 0;
  ExpireAttackUp();  // frees row 1
  gAttackUpSlots[0].turns = 0;
  ExpireAttackUp();  // frees row 0
  // Slot 0 of defense-up is still busy, so this takes slot 1. Rows 0 and 1 are both free, and the
  // lower one is used although row 1 was freed first.
  ApplyDefenseUp();
  EXPECT_EQ(gLastDefenseUpSlot, 1);
  ExpectSlot(gDefenseUpSlots[1], 11, 0);
  EXPECT_EQ(Label(0), "SD");
  EXPECT_EQ(Label(1), "  ");
  EXPECT_EQ(Label(2), "SD");
}

TEST_F(StatusEffectsTest, OneExpiryEndsOnlyTheLowerSlotAtZero) {
  ApplyAttackUp();
  ApplyAttackUp();
  gAttackUpSlots[0].turns = 0;
  gAttackUpSlots[1].turns = 0;
  // One call ends one slot, the lowest at 0. The other stays at 0 with its bonus and label until
  // the next call: 30 + 10 - 5 leaves 35.
  ExpireAttackUp();
  ExpectSlot(gAttackUpSlots[0], -1, 0);
  ExpectSlot(gAttackUpSlots[1], 0, 1);
  EXPECT_EQ(gHero.stats[kStatAttack], kStartAttack + 5);
  EXPECT_EQ(Label(0), "  ");
  EXPECT_EQ(Label(1), "SA");
  ExpireAttackUp();
  ExpectSlot(gAttackUpSlots[1], -1, 0);
  EXPECT_EQ(gHero.stats[kStatAttack], kStartAttack);
  EXPECT_EQ(Label(1), "  ");
}

// Three labels fill the rows; a fourth effect is applied without one.
class FullRowsTest : public StatusEffectsTest {
 protected:
  void SetUp() override {
    // The base set-up must come first, because its reset would wipe out the effects applied below.
    StatusEffectsTest::SetUp();
    ApplyAttackUp();   // slot 0, row 0
    ApplyAttackUp();   // slot 1, row 1
    ApplyDefenseUp();  // slot 0, row 2
  }
};

TEST_F(FullRowsTest, AnApplyWithNoFreeRowRaisesTheStatButDrawsNothing) {
  ApplyDefenseUp();
  EXPECT_EQ(gLastDefenseUpSlot, 1);
  EXPECT_EQ(gDefenseUpSlots[1].turns, 11);
  EXPECT_EQ(gHero.stats[kStatDefense], kStartDefense + 10);
  EXPECT_EQ(Label(0), "SA");
  EXPECT_EQ(Label(1), "SA");
  EXPECT_EQ(Label(2), "SD");
  // Label row 0 is screen row 16, so the last label drawn, on row 2, left the cursor on 18.
  EXPECT_EQ(gCursorPosition.Y, 18);  // nothing moved the cursor since the last label
}

TEST_F(FullRowsTest, AnUnlabelledExpiryLeavesOtherLabelsAlone) {
  ApplyDefenseUp();  // slot 1, no label
  gDefenseUpSlots[1].turns = 0;
  ExpireDefenseUp();
  EXPECT_EQ(gHero.stats[kStatDefense], kStartDefense + 5);
  ExpectSlot(gDefenseUpSlots[1], -1, 0);
  // An effect without a label must not be taken for the owner of row 0, or its end would free that
  // row and blank the attack-up label there.
  for (int row = 0; row < kStatusRowCount; ++row) EXPECT_EQ(gStatusRowUsed[row], 1) << row;
  EXPECT_EQ(Label(0), "SA");
  EXPECT_EQ(Label(1), "SA");
  EXPECT_EQ(Label(2), "SD");
  // The attack-up on row 0 still owns its row and clears it when it ends.
  gAttackUpSlots[0].turns = 0;
  ExpireAttackUp();
  EXPECT_EQ(gStatusRowUsed[0], 0);
  EXPECT_EQ(Label(0), "  ");
  ApplyDefenseUp();
  // The same slot that had no label before gets one now, because row 0 is free again.
  ExpectSlot(gDefenseUpSlots[1], 11, 0);
  EXPECT_EQ(Label(0), "SD");
}

TEST_F(StatusEffectsTest, AnApplyWithAllSlotsBusyChangesNothing) {
  for (int i = 0; i < kStatusSlotCount; ++i) ApplyAttackUp();
  gAttackUpSlots[2].turns = 5;  // part-way through
  // The fourth attack-up finds all three slots busy. It adds no bonus, so the stat stays at 30 +
  // 15, and it does not renew a running slot: slot 2 keeps its 5 turns.
  ApplyAttackUp();
  EXPECT_EQ(gHero.stats[kStatAttack], kStartAttack + 15);
  EXPECT_EQ(gLastAttackUpSlot, 2);
  ExpectSlot(gAttackUpSlots[2], 5, 2);
  // Ending all three restores the stat exactly and leaves no label behind.
  for (StatusSlot& slot : gAttackUpSlots) slot.turns = 0;
  // Each call ends a single slot, so it takes one call per slot.
  for (int i = 0; i < kStatusSlotCount; ++i) ExpireAttackUp();
  EXPECT_EQ(gHero.stats[kStatAttack], kStartAttack);
  for (int row = 0; row < kStatusRowCount; ++row) {
    EXPECT_EQ(gStatusRowUsed[row], 0) << row;
    EXPECT_EQ(Label(row), "  ") << row;
  }
  // The next apply finds slot 0 and row 0 free again.
  ApplyAttackUp();
  ExpectSlot(gAttackUpSlots[0], 11, 0);
}

TEST_F(StatusEffectsTest, TheBonusWrapsAndComesBackExactly) {
  // The stat is 16 bits wide and wraps at 65536: 65533 + 5 gives 2, and taking 5 back gives 65533
  // again. Clamping at either end would lose the original value.
  gHero.stats[kStatAttack] = 65533;
  ApplyAttackUp();
  EXPECT_EQ(gHero.stats[kStatAttack], 2);
  gAttackUpSlots[0].turns = 0;
  ExpireAttackUp();
  EXPECT_EQ(gHero.stats[kStatAttack], 65533);
}

}  // namespace

namespace {

// What the effects' operations keep: the slots, the last indices, the row
// flags and the two stats.
struct Books {
  StatusSlot attack[kStatusSlotCount];
  StatusSlot defense[kStatusSlotCount];
  int16_t lastAttack, lastDefense;
  int16_t rowUsed[kStatusRowCount];
  uint16_t attackStat, defenseStat;
};

// Everything is copied by value, so a snapshot outlives the reset that comes before the second
// run.
Books TakeBooks() {
  Books books{};
  for (int i = 0; i < kStatusSlotCount; ++i) {
    books.attack[i] = gAttackUpSlots[i];
    books.defense[i] = gDefenseUpSlots[i];
  }
  books.lastAttack = gLastAttackUpSlot;
  books.lastDefense = gLastDefenseUpSlot;
  for (int i = 0; i < kStatusRowCount; ++i) books.rowUsed[i] = gStatusRowUsed[i];
  books.attackStat = gHero.stats[kStatAttack];
  books.defenseStat = gHero.stats[kStatDefense];
  return books;
}

// Fields are compared one by one, so a failure names the field and the index that differ.
void ExpectSameBooks(const Books& a, const Books& b) {
  for (int i = 0; i < kStatusSlotCount; ++i) {
    EXPECT_EQ(a.attack[i].turns, b.attack[i].turns) << i;
    EXPECT_EQ(a.attack[i].row, b.attack[i].row) << i;
    EXPECT_EQ(a.defense[i].turns, b.defense[i].turns) << i;
    EXPECT_EQ(a.defense[i].row, b.defense[i].row) << i;
  }
  EXPECT_EQ(a.lastAttack, b.lastAttack);
  EXPECT_EQ(a.lastDefense, b.lastDefense);
  for (int i = 0; i < kStatusRowCount; ++i) EXPECT_EQ(a.rowUsed[i], b.rowUsed[i]) << i;
  EXPECT_EQ(a.attackStat, b.attackStat);
  EXPECT_EQ(a.defenseStat, b.defenseStat);
}

// Two attack-ups, two defense-ups (the fourth gets no label row), the first
// attack-up and then the first defense-up brought to 0 and ended, and an
// attack-up into the freed row.
template <typename Apply, typename Expire>
void PlayEffects(Apply applyAttack, Apply applyDefense, Expire expireAttack, Expire expireDefense) {
  applyAttack();
  applyDefense();
  applyAttack();
  applyDefense();
  // This slot held row 0, the first defense-up row 1 and the second attack-up row 2, so the end
  // here frees row 0.
  gAttackUpSlots[0].turns = kStatusEndTurns;
  expireAttack();
  gDefenseUpSlots[0].turns = kStatusEndTurns;
  expireDefense();
  expireDefense();  // none at 0 now
  // Slot 0 and row 0 are taken again. With the start values of the test, attack ends at 30 + 5 + 5
  // - 5 + 5 = 40 and defense at 20 + 5 + 5 - 5 = 25.
  applyAttack();
}

TEST_F(StatusEffectsTest, TheBookingsKeepTheSameBooksAndDrawNothing) {
  PlayEffects(ApplyAttackUp, ApplyDefenseUp, ExpireAttackUp, ExpireDefenseUp);
  const Books drawn = TakeBooks();
  EXPECT_EQ(Label(0), "SA") << "the operations drew";

  // The second run must start from the same state as the first, or its slots and stats would carry
  // on from there.
  ResetGameState();
  FetchConsoleHandle();
  gHero.stats[kStatAttack] = kStartAttack;
  gHero.stats[kStatDefense] = kStartDefense;
  // A copy, not a reference, so that anything drawn afterwards shows up as a difference.
  const ScreenBuffer before = EmulatedScreen();
  PlayEffects(BookAttackUp, BookDefenseUp, ReleaseAttackUp, ReleaseDefenseUp);
  ExpectSameBooks(TakeBooks(), drawn);
  EXPECT_EQ(std::memcmp(&before.cells, &EmulatedScreen().cells, sizeof before.cells), 0);
}

TEST_F(StatusEffectsTest, TheLabelsAreDrawnAndBlankedByRow) {
  ApplyTextAttribute(kAttributeWhite);
  // The labels are drawn here with no slot taken and no row claimed: the row passed in alone
  // decides the place.
  DrawAttackUpLabel(1);
  DrawDefenseUpLabel(2);
  EXPECT_EQ(Label(1), "SA");
  EXPECT_EQ(LabelAttribute(1), kAttributeWhite | kAttributeBright);
  EXPECT_EQ(Label(2), "SD");
  EXPECT_EQ(gTextAttribute, kAttributeWhite);
  BlankStatusLabel(1);
  EXPECT_EQ(Label(1), "  ");
  EXPECT_EQ(Label(2), "SD");

  const ScreenBuffer before = EmulatedScreen();
  DrawAttackUpLabel(kStatusNoRow);
  // The label rows run from 0 to kStatusRowCount - 1, so this is the first row past them.
  DrawDefenseUpLabel(kStatusRowCount);
  BlankStatusLabel(kStatusNoRow);
  EXPECT_EQ(std::memcmp(&before.cells, &EmulatedScreen().cells, sizeof before.cells), 0)
      << "a row that is no label row draws nothing";
}

}  // namespace
