// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Timed attack-up and defense-up effects on the hero, with their two-letter
// labels in three rows at the left edge of the screen shared by both kinds.
#pragma once

#include <cstdint>

constexpr int kStatusSlotCount = 3;  // effects of one kind active at once
constexpr int kStatusRowCount = 3;   // label rows shared by both kinds
constexpr int16_t kStatusFreeTurns = -1;
constexpr int16_t kStatusStartTurns = 11;
constexpr int16_t kStatusEndTurns = 0;
constexpr uint16_t kStatusBonus = 5;
constexpr int kStatusLabelColumn = 1;
constexpr int kStatusLabelFirstRow = 16;  // label row i is console row 16 + i
constexpr int16_t kStatusNoRow = -1;      // an active effect that got no label row

struct StatusSlot {
  int16_t turns;  // kStatusFreeTurns while free; the effect ends when expired at 0
  int16_t row;    // label row 0..2, kStatusNoRow when it got none; 0 while free
};

extern StatusSlot gAttackUpSlots[kStatusSlotCount];
extern StatusSlot gDefenseUpSlots[kStatusSlotCount];
// The slot the last apply of each kind chose; -1 before the first.
extern int16_t gLastAttackUpSlot;
extern int16_t gLastDefenseUpSlot;
// Flag i is 1 while label row i shows a label.
extern int16_t gStatusRowUsed[kStatusRowCount];

// Books the first free slot for kStatusStartTurns turns, raises attack
// (kStatAttack) by kStatusBonus and shows "SA" in the first free label row, in
// bright. With all three slots busy it does nothing; with all label rows in use
// the effect gets no label.
void ApplyAttackUp();
// Ends the first slot whose turns reached 0: takes the bonus back, frees the
// slot and blanks its label. Does nothing when no slot is at 0.
void ExpireAttackUp();
// As ApplyAttackUp for defense (kStatDefense) with "SD".
void ApplyDefenseUp();
void ExpireDefenseUp();

// The same operations with the labels left out, for rules that leave the
// drawing to a view: the slot, the stat and the label row taken or given back
// exactly as above, nothing drawn. The view shows the row afterwards with
// the label functions below.
void BookAttackUp();
void BookDefenseUp();
void ReleaseAttackUp();
void ReleaseDefenseUp();

// An effect's label in label row `row` (0..2): "SA" or "SD" in bright, or
// the two blanks that take it away. A row outside 0..2 draws nothing.
void DrawAttackUpLabel(int16_t row);
void DrawDefenseUpLabel(int16_t row);
void BlankStatusLabel(int16_t row);

void ResetStatusEffects();
