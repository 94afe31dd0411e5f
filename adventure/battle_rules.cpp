// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's battle rules: both sides' strikes, the status effects'
// turns, fleeing, and the award and growth after a win. Nothing here draws:
// the effects are booked and released without their labels, which the
// listener shows; what happens goes to the listener.
#include "adventure/battle_rules.h"

#include <initializer_list>
#include <limits>

#include "adventure/run_chance.h"
#include "battle/combat.h"
#include "battle/growth.h"
#include "battle/status_effects.h"
#include "characters/abilities.h"
#include "characters/hero.h"

namespace {

void Signal(const BattleState& battle, const BattleEvent& event) {
  if (battle.listener != nullptr) battle.listener->heard(battle.listener->context, event);
}

BattleEvent Event(BattleEventKind kind) {
  BattleEvent event{};
  event.kind = kind;
  return event;
}

const EnemyRecord& FoeRecord(const BattleState& battle) { return battle.foe; }

// A stat in percent, kept within 1 .. 65535 when the file gives it more than 0.
uint16_t Share(uint16_t stat, long long percent) {
  if (stat == 0) return 0;
  const long long value = stat * percent / 100;
  if (value < 1) return 1;
  return static_cast<uint16_t>(value < UINT16_MAX ? value : UINT16_MAX);
}

// Damage is read as signed: a total below zero, which the formulas may give,
// is a miss rather than 65535 points.
int DamageDealt(uint16_t damage) {
  const int signedDamage = static_cast<int16_t>(damage);
  return signedDamage > 0 ? signedDamage : 0;
}

// ---------------------------------------------------------------------------
// Status effects
// ---------------------------------------------------------------------------
//
// The effects' bookings take and give back their slots and label rows;
// counting their turns down is the battle's part.

bool HasFreeSlot(const StatusSlot (&slots)[kStatusSlotCount]) {
  for (const StatusSlot& slot : slots) {
    if (slot.turns == kStatusFreeTurns) return true;
  }
  return false;
}

const StatusSlot* EndingSlot(const StatusSlot (&slots)[kStatusSlotCount]) {
  for (const StatusSlot& slot : slots) {
    if (slot.turns == kStatusEndTurns) return &slot;
  }
  return nullptr;
}

// The adventure's own part of the effects of a stat: what each slot added.
uint16_t (&Extras(BattleState& battle, int stat))[kStatusSlotCount] {
  return stat == kStatAttack ? battle.attackExtra : battle.defenseExtra;
}

// Ends every slot of a kind that has reached 0, one expiry each, taking the
// adventure's part back with the effect's own; answers how many ended.
int ExpireEnded(BattleState& battle, int stat, StatusSlot (&slots)[kStatusSlotCount],
                void (*release)()) {
  int ended = 0;
  for (const StatusSlot* slot = EndingSlot(slots); slot != nullptr; slot = EndingSlot(slots)) {
    BattleEvent event = Event(BattleEventKind::EffectEnded);
    event.row = slot->row;
    event.turns = kStatusFreeTurns;
    uint16_t& extra = Extras(battle, stat)[slot - slots];
    gHero.stats[stat] = static_cast<uint16_t>(gHero.stats[stat] - extra);
    extra = 0;
    release();
    Signal(battle, event);
    ++ended;
  }
  return ended;
}

void CountDown(const BattleState& battle, StatusSlot (&slots)[kStatusSlotCount]) {
  for (StatusSlot& slot : slots) {
    if (slot.turns > kStatusEndTurns) {
      --slot.turns;
      BattleEvent event = Event(BattleEventKind::TurnsCounted);
      event.row = slot.row;
      event.turns = slot.turns;
      Signal(battle, event);
    }
  }
}

// One turn passes for every effect; those that reach 0 end.
void CountDownEffects(BattleState& battle) {
  CountDown(battle, gAttackUpSlots);
  CountDown(battle, gDefenseUpSlots);
  const bool attackBack = ExpireEnded(battle, kStatAttack, gAttackUpSlots, ReleaseAttackUp) > 0;
  const bool defenseBack = ExpireEnded(battle, kStatDefense, gDefenseUpSlots, ReleaseDefenseUp) > 0;
  if (!attackBack && !defenseBack) return;
  BattleEvent event = Event(BattleEventKind::EffectsBack);
  event.amount = (attackBack ? 1u : 0u) | (defenseBack ? 2u : 0u);
  Signal(battle, event);
}

// At a battle's end every effect ends at once, so the stats the hero walks,
// grows and is saved with are his own.
void EndAllEffects(BattleState& battle) {
  for (StatusSlot* slots : {gAttackUpSlots, gDefenseUpSlots}) {
    for (int i = 0; i < kStatusSlotCount; ++i) {
      if (slots[i].turns != kStatusFreeTurns) slots[i].turns = kStatusEndTurns;
    }
  }
  ExpireEnded(battle, kStatAttack, gAttackUpSlots, ReleaseAttackUp);
  ExpireEnded(battle, kStatDefense, gDefenseUpSlots, ReleaseDefenseUp);
}

// Books an effect when a slot of its kind is free, and adds the adventure's
// part beside it (no higher than the stat can hold); answers whether it did.
bool RaiseStat(BattleState& battle, int stat, StatusSlot (&slots)[kStatusSlotCount], void (*book)(),
               const int16_t& last) {
  if (!HasFreeSlot(slots)) {
    BattleEvent event = Event(BattleEventKind::CannotRise);
    event.stat = static_cast<int16_t>(stat);
    Signal(battle, event);
    return false;
  }
  const uint16_t before = gHero.stats[stat];
  book();
  const bool attack = stat == kStatAttack;
  const int wanted = EffectRaise(attack ? battle.ownAttack : battle.ownDefense,
                                 attack ? kAttackUpShare : kDefenseUpShare) -
                     kStatusBonus;
  const int room = UINT16_MAX - gHero.stats[stat];
  const auto extra = static_cast<uint16_t>(wanted < room ? wanted : room);
  gHero.stats[stat] = static_cast<uint16_t>(gHero.stats[stat] + extra);
  Extras(battle, stat)[last] = extra;
  BattleEvent event = Event(BattleEventKind::Raised);
  event.stat = static_cast<int16_t>(stat);
  event.row = slots[last].row;
  event.turns = slots[last].turns;
  event.amount = static_cast<uint16_t>(gHero.stats[stat] - before);
  Signal(battle, event);
  return true;
}

// ---------------------------------------------------------------------------
// The strikes and fleeing
// ---------------------------------------------------------------------------

void HeroStrikes(const BattleState& battle, int ability) {
  bool weakSpot = false;
  const int damage = StrikeDamage(battle, ability, weakSpot);
  uint16_t& hp = *battle.foeHp;
  hp = static_cast<uint16_t>(hp > damage ? hp - damage : 0);
  BattleEvent event = Event(BattleEventKind::HeroStruck);
  event.ability = static_cast<int16_t>(ability);
  event.amount = static_cast<uint32_t>(damage);
  event.marked = weakSpot && damage > 0;
  Signal(battle, event);
}

// The foe's choice, from the run's chance: its blow, or a heavy one.
void FoeStrikes(const BattleState& battle) {
  const FoeNature& nature = kFoeNatures[battle.kind];
  const bool heavy = battle.setup.chance != nullptr && nature.heavyChance > 0 &&
                     ChanceOf(*battle.setup.chance, nature.heavyChance);
  const int ability = FoeAbility(FoeRecord(battle));
  int damage = DamageDealt(EnemyDamage(gHero, FoeRecord(battle), gAbilities[ability]));
  if (heavy) damage = damage * kHeavyBlowShare / 100;
  gHero.hp = static_cast<int16_t>(gHero.hp > damage ? gHero.hp - damage : 0);
  BattleEvent event = Event(BattleEventKind::FoeStruck);
  event.ability = static_cast<int16_t>(ability);
  event.amount = static_cast<uint32_t>(damage);
  event.marked = heavy;
  Signal(battle, event);
}

// A herb heals its share of the hero's most, up to the most; false with none.
bool EatHerb(BattleState& battle) {
  int16_t* herbs = battle.setup.herbs;
  if (herbs == nullptr || *herbs <= 0) {
    Signal(battle, Event(BattleEventKind::NoHerb));
    return false;
  }
  --*herbs;
  ++battle.herbsUsed;
  const int maximum = gHero.stats[kStatMaxHp] < INT16_MAX ? gHero.stats[kStatMaxHp] : INT16_MAX;
  const int16_t before = gHero.hp;
  const int healed = before + maximum * kHerbHealShare / 100;
  gHero.hp = static_cast<int16_t>(healed < maximum ? healed : maximum);
  if (gHero.hp < before) gHero.hp = before;
  BattleEvent event = Event(BattleEventKind::HerbEaten);
  event.amount = static_cast<uint32_t>(gHero.hp - before);
  event.turns = *herbs;
  Signal(battle, event);
  return true;
}

// The hero gets away when his defense, with half again and a roll, beats the
// foe's attack with its roll.
bool TryToFlee(const BattleState& battle) {
  const bool away =
      OpposedCheck(static_cast<int16_t>(gHero.stats[kStatDefense]),
                   static_cast<int16_t>(FoeRecord(battle).stats[kStatAttack]), 1) == 1;
  BattleEvent event = Event(BattleEventKind::Fled);
  event.amount = away ? 1 : 0;
  Signal(battle, event);
  return away;
}

// ---------------------------------------------------------------------------
// Winning
// ---------------------------------------------------------------------------

uint8_t KnownMask() {
  uint8_t known = 0;
  for (int i = 0; i < kAbilityCount; ++i) {
    if (KnowsAbility(i)) known = static_cast<uint8_t>(known | (1u << i));
  }
  return known;
}

// Levels come while the experience reaches the threshold: growth first (it
// reads how far past the threshold the hero is), then the new level and its
// threshold. Each level heals the hero fully and may teach an ability.
void LevelUps(const BattleState& battle) {
  while (gHero.exp >= gHero.nextLevelExp && gHero.level < kMaxLevel) {
    const uint8_t knew = KnownMask();
    LevelUpGrowth(gHero);
    ++gHero.level;
    NextLevelExp(gHero);
    HealFully();
    BattleEvent event = Event(BattleEventKind::LevelRose);
    event.amount = gHero.level;
    event.learned = static_cast<uint8_t>(KnownMask() & ~knew);
    Signal(battle, event);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

// Pawns are plain; Knights hit hard but ward little; Bishops are warded but
// Flame finds them out; Rooks are slow to kill and slow to hit; the Queen and
// the King choose heavy blows.
const FoeNature kFoeNatures[kEnemyKindCount] = {
    {100, 100, 100, 100, -1, 100, 0},   // Pawn
    {170, 60, 150, 200, -1, 100, 30},   // Knight
    {120, 250, 250, 150, 1, 400, 0},    // Bishop
    {90, 150, 150, 300, -1, 100, 0},    // Rook
    {100, 100, 100, 100, -1, 100, 15},  // Queen
    {100, 100, 100, 100, -1, 100, 20},  // King
};

const DifficultyNumbers kDifficulties[kDifficultyCount] = {
    {"easy", 80, 80},
    {"normal", 100, 100},
    {"hard", 120, 120},
};

EnemyRecord FoeInBattle(const EnemyRecord& kind, int kindIndex, Difficulty difficulty) {
  const FoeNature& nature = kFoeNatures[kindIndex];
  const DifficultyNumbers& numbers = kDifficulties[static_cast<int>(difficulty)];
  EnemyRecord foe = kind;
  foe.stats[kStatAttack] =
      Share(kind.stats[kStatAttack], nature.attackShare * numbers.foeAttackShare / 100);
  foe.stats[kStatDefense] = Share(kind.stats[kStatDefense], nature.defenseShare);
  foe.stats[kStatToughness] = Share(kind.stats[kStatToughness], nature.toughShare);
  foe.stats[kStatMaxHp] = FoeMaxHp(kind, kindIndex, difficulty);
  return foe;
}

uint16_t FoeMaxHp(const EnemyRecord& kind, int kindIndex, Difficulty difficulty) {
  return Share(kind.stats[kStatMaxHp], kFoeNatures[kindIndex].hpShare *
                                           kDifficulties[static_cast<int>(difficulty)].foeHpShare /
                                           100);
}

int StrikeDamage(const BattleState& battle, int ability, bool& weakSpot) {
  const FoeNature& nature = kFoeNatures[battle.kind];
  int damage = DamageDealt(HeroDamage(gHero, FoeRecord(battle), gAbilities[ability]));
  weakSpot = nature.weakTo == ability;
  if (weakSpot) damage = damage * nature.weakShare / 100;
  return damage;
}

bool IsBossKind(int kind) { return kind >= kQueen; }

int EffectRaise(uint16_t own, int share) { return kStatusBonus + own * share / 100; }

bool KnowsAbility(int index) {
  return index == 0 || gAbilities[index].valueA <= static_cast<int>(gHero.level);
}

namespace {

// The known ability whose power and bonus with the hero's attack, in percent
// by the share `shareOf` gives each, are the most.
template <typename Share>
int BestKnownAbility(Share shareOf) {
  int best = 0;
  long long bestValue = -1;
  for (int i = 0; i < kAbilityCount; ++i) {
    if (!KnowsAbility(i)) continue;
    const long long value =
        (static_cast<long long>(gHero.stats[kStatAttack]) * gAbilities[i].power +
         gAbilities[i].bonus) *
        shareOf(i);
    if (value >= bestValue) {
      best = i;
      bestValue = value;
    }
  }
  return best;
}

}  // namespace

int StrongestKnownAbility() {
  return BestKnownAbility([](int) { return 100; });
}

int MostHarmfulAbility(int kind) {
  const FoeNature& nature = kFoeNatures[kind];
  return BestKnownAbility([&nature](int i) { return i == nature.weakTo ? nature.weakShare : 100; });
}

int FoeAbility(const EnemyRecord& enemy) {
  if (enemy.valueA < 1) return 0;
  if (enemy.valueA > kAbilityCount) return kAbilityCount - 1;
  return enemy.valueA - 1;
}

void HealFully() {
  int16_t before;
  do {
    before = gHero.hp;
    Heal();
  } while (gHero.hp != before);
}

void BeginBattle(BattleState& battle, int16_t kind, uint16_t& foeHp, const BattleListener* listener,
                 const BattleSetup* setup) {
  battle.kind = kind;
  battle.setup = setup != nullptr ? *setup : BattleSetup{Difficulty::Normal, nullptr, nullptr};
  battle.foe = FoeInBattle(gEnemyTemplates[kind], kind, battle.setup.difficulty);
  battle.foeHp = &foeHp;
  battle.listener = listener;
  battle.herbsUsed = 0;
  battle.turns = 0;
  battle.ownAttack = gHero.stats[kStatAttack];
  battle.ownDefense = gHero.stats[kStatDefense];
  for (int i = 0; i < kStatusSlotCount; ++i) battle.attackExtra[i] = battle.defenseExtra[i] = 0;
  BattleEvent event = Event(BattleEventKind::Began);
  event.boss = IsBossKind(kind);
  Signal(battle, event);
}

TurnOutcome PlayTurn(BattleState& battle, BattleCommand command, int ability) {
  switch (command) {
    case BattleCommand::Ability:
      HeroStrikes(battle, ability);
      if (*battle.foeHp == 0) {
        ++battle.turns;
        EndAllEffects(battle);
        Signal(battle, Event(BattleEventKind::FoeFell));
        return TurnOutcome::Won;
      }
      break;
    case BattleCommand::AttackUp:
      if (!RaiseStat(battle, kStatAttack, gAttackUpSlots, BookAttackUp, gLastAttackUpSlot)) {
        return TurnOutcome::Refused;
      }
      break;
    case BattleCommand::DefenseUp:
      if (!RaiseStat(battle, kStatDefense, gDefenseUpSlots, BookDefenseUp, gLastDefenseUpSlot)) {
        return TurnOutcome::Refused;
      }
      break;
    case BattleCommand::Herb:
      if (!EatHerb(battle)) return TurnOutcome::Refused;
      break;
    case BattleCommand::Flee:
      if (IsBossKind(battle.kind)) {
        Signal(battle, Event(BattleEventKind::NoEscape));
        return TurnOutcome::Refused;
      }
      if (TryToFlee(battle)) {
        ++battle.turns;
        EndAllEffects(battle);
        return TurnOutcome::Escaped;
      }
      break;
  }
  ++battle.turns;
  FoeStrikes(battle);
  if (gHero.hp <= 0) {
    Signal(battle, Event(BattleEventKind::HeroFell));
    EndAllEffects(battle);
    return TurnOutcome::Lost;
  }
  CountDownEffects(battle);
  return TurnOutcome::GoesOn;
}

void AbandonBattle(BattleState& battle) { EndAllEffects(battle); }

void AwardVictory(BattleState& battle) {
  // The world's own experience for the kind, whatever its nature and the
  // difficulty make of it in battle.
  BattleEvent award = Event(BattleEventKind::Awarded);
  award.amount = EnemyAward(0, gEnemyTemplates[battle.kind]);
  const uint64_t exp = static_cast<uint64_t>(gHero.exp) + award.amount;
  gHero.exp = static_cast<uint32_t>(
      exp < std::numeric_limits<uint32_t>::max() ? exp : std::numeric_limits<uint32_t>::max());
  Signal(battle, award);
  LevelUps(battle);
  // The growth rules' heal, or the adventure's share of the maximum when more.
  const int16_t before = gHero.hp;
  Heal();
  const int maximum = gHero.stats[kStatMaxHp] < INT16_MAX ? gHero.stats[kStatMaxHp] : INT16_MAX;
  const int share = before + maximum * kHealShareAfterBattle / 100;
  if (gHero.hp < share) gHero.hp = static_cast<int16_t>(share < maximum ? share : maximum);
  if (gHero.hp > before) {
    BattleEvent healed = Event(BattleEventKind::Healed);
    healed.amount = static_cast<uint32_t>(gHero.hp - before);
    Signal(battle, healed);
  }
}
