// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Attack-up and defense-up effects: slots, shared label rows and labels; the
// booking of each operation apart from its drawing.
#include "battle/status_effects.h"

#include "characters/hero.h"
#include "console/console.h"

namespace {

constexpr int16_t kNoSlot = -1;
constexpr StatusSlot kFreeSlot = {kStatusFreeTurns, 0};

}  // namespace

StatusSlot gAttackUpSlots[kStatusSlotCount] = {kFreeSlot, kFreeSlot, kFreeSlot};
StatusSlot gDefenseUpSlots[kStatusSlotCount] = {kFreeSlot, kFreeSlot, kFreeSlot};
int16_t gLastAttackUpSlot = kNoSlot;
int16_t gLastDefenseUpSlot = kNoSlot;
int16_t gStatusRowUsed[kStatusRowCount] = {};

namespace {

constexpr const char* kAttackUpLabel = "SA";
constexpr const char* kDefenseUpLabel = "SD";

int FindSlot(const StatusSlot (&slots)[kStatusSlotCount], int16_t turns) {
  for (int i = 0; i < kStatusSlotCount; ++i) {
    if (slots[i].turns == turns) return i;
  }
  return kNoSlot;
}

int FindFreeRow() {
  for (int i = 0; i < kStatusRowCount; ++i) {
    if (gStatusRowUsed[i] == 0) return i;
  }
  return kStatusNoRow;
}

// The stat wraps modulo 2^16 both ways, so an expiry always restores exactly
// what the apply found.
void AddToStat(uint16_t& stat, int delta) { stat = static_cast<uint16_t>(stat + delta); }

bool IsLabelRow(int16_t row) { return row >= 0 && row < kStatusRowCount; }

void DrawLabel(int16_t row, const char* label) {
  if (!IsLabelRow(row)) return;
  MoveCursorTo(kStatusLabelColumn, kStatusLabelFirstRow + row);
  ApplyTextAttribute(gTextAttribute | kAttributeBright);
  PutText(label);
  ApplyTextAttribute(kAttributeWhite);
}

// Answers the label row the effect took, kStatusNoRow when it got none or
// was not booked.
int16_t Book(StatusSlot (&slots)[kStatusSlotCount], int16_t& last, uint16_t& stat) {
  int chosen = FindSlot(slots, kStatusFreeTurns);
  // A fourth effect of a kind has nowhere to be booked; stacking it onto a busy
  // slot would add a bonus that no expiry ever takes back.
  if (chosen == kNoSlot) return kStatusNoRow;
  last = static_cast<int16_t>(chosen);
  AddToStat(stat, kStatusBonus);
  StatusSlot& slot = slots[chosen];
  slot.turns = kStatusStartTurns;
  int row = FindFreeRow();
  slot.row = static_cast<int16_t>(row);
  if (row == kStatusNoRow) return kStatusNoRow;
  gStatusRowUsed[row] = 1;
  return static_cast<int16_t>(row);
}

// Answers the label row the ended effect gave back, kStatusNoRow when it had
// none or none ended.
int16_t Release(StatusSlot (&slots)[kStatusSlotCount], uint16_t& stat) {
  int ending = FindSlot(slots, kStatusEndTurns);
  if (ending == kNoSlot) return kStatusNoRow;
  AddToStat(stat, -static_cast<int>(kStatusBonus));
  StatusSlot& slot = slots[ending];
  // An effect without a label owns no row: the rows belong to other effects.
  const int16_t row = IsLabelRow(slot.row) ? slot.row : kStatusNoRow;
  if (row != kStatusNoRow) gStatusRowUsed[row] = 0;
  slot = kFreeSlot;
  return row;
}

}  // namespace

void BookAttackUp() { Book(gAttackUpSlots, gLastAttackUpSlot, gHero.stats[kStatAttack]); }
void BookDefenseUp() { Book(gDefenseUpSlots, gLastDefenseUpSlot, gHero.stats[kStatDefense]); }
void ReleaseAttackUp() { Release(gAttackUpSlots, gHero.stats[kStatAttack]); }
void ReleaseDefenseUp() { Release(gDefenseUpSlots, gHero.stats[kStatDefense]); }

void DrawAttackUpLabel(int16_t row) { DrawLabel(row, kAttackUpLabel); }
void DrawDefenseUpLabel(int16_t row) { DrawLabel(row, kDefenseUpLabel); }

void BlankStatusLabel(int16_t row) {
  if (!IsLabelRow(row)) return;
  MoveCursorTo(kStatusLabelColumn, kStatusLabelFirstRow + row);
  PutText(kTwoColumnBlank);
}

void ApplyAttackUp() {
  DrawAttackUpLabel(Book(gAttackUpSlots, gLastAttackUpSlot, gHero.stats[kStatAttack]));
}

void ExpireAttackUp() { BlankStatusLabel(Release(gAttackUpSlots, gHero.stats[kStatAttack])); }

void ApplyDefenseUp() {
  DrawDefenseUpLabel(Book(gDefenseUpSlots, gLastDefenseUpSlot, gHero.stats[kStatDefense]));
}

void ExpireDefenseUp() { BlankStatusLabel(Release(gDefenseUpSlots, gHero.stats[kStatDefense])); }

void ResetStatusEffects() {
  for (StatusSlot& slot : gAttackUpSlots) slot = kFreeSlot;
  for (StatusSlot& slot : gDefenseUpSlots) slot = kFreeSlot;
  gLastAttackUpSlot = kNoSlot;
  gLastDefenseUpSlot = kNoSlot;
  for (int16_t& used : gStatusRowUsed) used = 0;
}
