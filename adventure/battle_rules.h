// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The rules of an adventure battle, which draw nothing: the hero's command,
// the foe's strike, the effects' turns (booked through the status effects'
// bookings, their labels left to the listener), and after a win the award,
// the levels and the heal. Rules decide, the view listens: every change is
// signalled as a BattleEvent, in the order it happens, to a listener that
// turns it into rows (the battle screen) or to none at all (the battle
// simulation).
#pragma once

#include <cstdint>

#include "adventure/adventure_state.h"
#include "battle/status_effects.h"
#include "characters/abilities.h"
#include "characters/enemies.h"

// Levels end here; the next-level threshold stops growing past it anyway.
constexpr uint16_t kMaxLevel = 99;

// The adventure's own numbers, tuned with the battle simulation (the combat
// formulas of the battle layer stay as they are; docs/adventure.md has the
// tables). Attack-up and defense-up add, beside the effect's own
// kStatusBonus, this share in percent of the hero's own stat as the battle
// began, for as long as the effect runs; so they keep their worth as the
// hero grows.
constexpr int kAttackUpShare = 100;
constexpr int kDefenseUpShare = 40;
// After a won battle the hero heals this share in percent of his maximum hit
// points, at least the growth rules' Heal.
constexpr int kHealShareAfterBattle = 25;
// A herb heals this share in percent of the hero's maximum hit points.
constexpr int kHerbHealShare = 50;

// How each kind must be fought: the adventure's own numbers beside the stats
// its file gives it, so one is best struck at its weak spot, one hit hard
// before it hits back, one worn down with attack-up.
struct FoeNature {
  int16_t attackShare;   // percent of the kind's attack it strikes with
  int16_t defenseShare;  // percent of its defense, which divides a blow
  int16_t toughShare;    // percent of its toughness, which divides the hero's experience in a blow
  int16_t hpShare;       // percent of its hit points
  int16_t weakTo;        // the ability that finds its weak spot, or -1
  int16_t weakShare;     // percent of that ability's damage it takes
  int16_t heavyChance;   // percent of its turns it chooses a heavy blow
};
// What a heavy blow does, in percent of the blow it stands for.
constexpr int kHeavyBlowShare = 170;
// By EnemyKind.
extern const FoeNature kFoeNatures[kEnemyKindCount];

// What a difficulty changes: the foes' attack and hit points, in percent.
struct DifficultyNumbers {
  const char* name;  // a short ASCII name, as --seed's tables and the saves write it
  int16_t foeAttackShare;
  int16_t foeHpShare;
};
extern const DifficultyNumbers kDifficulties[kDifficultyCount];

// The foe a battle is fought with: the kind's record with its nature and the
// difficulty applied to its attack, defense and hit points (never below 1
// where the file gives more than 0).
EnemyRecord FoeInBattle(const EnemyRecord& kind, int kindIndex, Difficulty difficulty);
// Its hit points at the full.
uint16_t FoeMaxHp(const EnemyRecord& kind, int kindIndex, Difficulty difficulty);

enum class BattleCommand : int8_t { Ability, AttackUp, DefenseUp, Herb, Flee };

enum class BattleEventKind : int8_t {
  Began,       // the foe stands before the hero; `boss` tells a Queen or King
  HeroStruck,  // `ability`; `amount` the damage dealt, 0 for a miss; `marked`: at its weak spot
  FoeStruck,   // `ability`; `amount` the damage taken, 0 for a miss; `marked`: a heavy blow
  HerbEaten,   // `amount` hit points healed; `turns` the herbs left
  NoHerb,      // no herb is carried: no turn passed
  Raised,      // `stat` (attack or defense) rose by `amount`: its effect's label `row` and `turns`
  CannotRise,  // `stat` has every slot busy: no turn passed
  NoEscape,    // a boss cannot be fled from: no turn passed
  Fled,        // the hero tried to get away: `amount` 1 when he did, 0 when cut off
  TurnsCounted,  // an effect's turns went down by one: its `row` and `turns`
  EffectEnded,   // an effect ended: its label `row`, whose label and turn count go
  EffectsBack,   // after a countdown: `amount` bit 0 attack, bit 1 defense back to normal
  FoeFell,
  HeroFell,
  Awarded,    // `amount` experience
  LevelRose,  // `amount` the new level; `learned` bit i for ability i known from it
  Healed,     // `amount` hit points healed after the battle
};

struct BattleEvent {
  BattleEventKind kind;
  bool boss;
  bool marked;
  int16_t ability;
  int16_t stat;
  int16_t row;  // a label row 0..2, or kStatusNoRow
  int16_t turns;
  uint8_t learned;
  uint32_t amount;
};

// Who hears the events: called at once, with the state already changed (the
// hero's hit points after a blow, the foe's after a strike).
struct BattleListener {
  void (*heard)(void* context, const BattleEvent& event);
  void* context;
};

// What a battle is fought with beside the foe: the run's difficulty, its
// chance (the foes' choices draw from it) and the herbs the hero carries.
struct BattleSetup {
  Difficulty difficulty;
  uint32_t* chance;  // null: the foe never chooses a heavy blow
  int16_t* herbs;    // null: none
};

// One battle under way.
struct BattleState {
  int16_t kind;                    // the foe's EnemyKind
  EnemyRecord foe;                 // the foe as it fights (FoeInBattle)
  uint16_t* foeHp;                 // where the foe's hit points are kept
  const BattleListener* listener;  // null: no one listens
  BattleSetup setup;
  int herbsUsed;
  int turns;           // turns played, refused commands not counted
  uint16_t ownAttack;  // the hero's stats as the battle began
  uint16_t ownDefense;
  // What each running effect added beside its kStatusBonus, by slot.
  uint16_t attackExtra[kStatusSlotCount];
  uint16_t defenseExtra[kStatusSlotCount];
};

// What one attack-up or defense-up adds in all for the hero's own stat.
int EffectRaise(uint16_t own, int share);

enum class TurnOutcome : int8_t {
  Refused,  // nothing happened (every slot busy, a boss fled from, no herb): choose again
  GoesOn,
  Won,      // every effect has ended; AwardVictory gives the award
  Escaped,  // every effect has ended
  Lost,     // every effect has ended; the hero's hit points are 0
};

// Whether the kind is the Queen or the King, from whom no one flees.
bool IsBossKind(int kind);
// Whether the hero knows the ability: the first always, the others from the
// level their valueA names.
bool KnowsAbility(int index);
// The known ability whose power and bonus give the most with the hero's
// attack; the later of two alike.
int StrongestKnownAbility();
// The known ability that does a foe of the kind most harm, as far as a
// player can tell: its power and bonus with the hero's attack, and the
// foe's weak spot; the later of two alike.
int MostHarmfulAbility(int kind);
// The ability an enemy strikes with: the one its valueA names, counted from 1.
int FoeAbility(const EnemyRecord& enemy);
// Raises the hero's hit points to the full with Heal.
void HealFully();

// Starts a battle of gHero with a foe of the kind whose hit points are kept at
// `foeHp`, and signals Began. Without a setup: normal difficulty, no chance,
// no herbs.
void BeginBattle(BattleState& battle, int16_t kind, uint16_t& foeHp, const BattleListener* listener,
                 const BattleSetup* setup = nullptr);
// The damage an ability does to the battle's foe, its weak spot counted.
int StrikeDamage(const BattleState& battle, int ability, bool& weakSpot);
// One turn: the hero's command (with the ability to strike with), then, unless
// the foe fell or the hero got away, the foe's strike (a heavy blow when it so
// chooses), then the effects' turns count down and those at 0 end. A refused
// command takes no turn.
TurnOutcome PlayTurn(BattleState& battle, BattleCommand command, int ability = 0);
// Ends a battle that stops midway (input ended): every effect ends.
void AbandonBattle(BattleState& battle);
// After a win: the foe's experience, the levels it brings (each healing the
// hero fully and perhaps teaching an ability), then the heal after a battle.
void AwardVictory(BattleState& battle);
