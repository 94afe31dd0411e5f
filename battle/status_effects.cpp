// Attack-up and defense-up effects: slots, shared label rows and labels.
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

void Apply(StatusSlot (&slots)[kStatusSlotCount], int16_t& last, uint16_t& stat,
           const char* label) {
  int chosen = FindSlot(slots, kStatusFreeTurns);
  // A fourth effect of a kind has nowhere to be booked; stacking it onto a busy
  // slot would add a bonus that no expiry ever takes back.
  if (chosen == kNoSlot) return;
  last = static_cast<int16_t>(chosen);
  AddToStat(stat, kStatusBonus);
  StatusSlot& slot = slots[chosen];
  slot.turns = kStatusStartTurns;
  int row = FindFreeRow();
  slot.row = static_cast<int16_t>(row);
  if (row == kStatusNoRow) return;
  MoveCursorTo(kStatusLabelColumn, kStatusLabelFirstRow + row);
  ApplyTextAttribute(gTextAttribute | kAttributeBright);
  PutText(label);
  ApplyTextAttribute(kAttributeWhite);
  gStatusRowUsed[row] = 1;
}

void Expire(StatusSlot (&slots)[kStatusSlotCount], uint16_t& stat) {
  int ending = FindSlot(slots, kStatusEndTurns);
  if (ending == kNoSlot) return;
  AddToStat(stat, -static_cast<int>(kStatusBonus));
  StatusSlot& slot = slots[ending];
  // An effect without a label owns no row: the rows belong to other effects.
  if (slot.row >= 0 && slot.row < kStatusRowCount) {
    gStatusRowUsed[slot.row] = 0;
    MoveCursorTo(kStatusLabelColumn, kStatusLabelFirstRow + slot.row);
    PutText(kTwoColumnBlank);
  }
  slot = kFreeSlot;
}

}  // namespace

void ApplyAttackUp() {
  Apply(gAttackUpSlots, gLastAttackUpSlot, gHero.stats[kStatAttack], kAttackUpLabel);
}

void ExpireAttackUp() { Expire(gAttackUpSlots, gHero.stats[kStatAttack]); }

void ApplyDefenseUp() {
  Apply(gDefenseUpSlots, gLastDefenseUpSlot, gHero.stats[kStatDefense], kDefenseUpLabel);
}

void ExpireDefenseUp() { Expire(gDefenseUpSlots, gHero.stats[kStatDefense]); }

void ResetStatusEffects() {
  for (StatusSlot& slot : gAttackUpSlots) slot = kFreeSlot;
  for (StatusSlot& slot : gDefenseUpSlots) slot = kFreeSlot;
  gLastAttackUpSlot = kNoSlot;
  gLastDefenseUpSlot = kNoSlot;
  for (int16_t& used : gStatusRowUsed) used = 0;
}
