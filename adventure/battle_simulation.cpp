// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The battle simulation: heroes grown to each level, strategies choosing
// commands, and battles played through the battle rules with no listener.
#include "adventure/battle_simulation.h"

#include "adventure/adventure_state.h"
#include "adventure/battle_rules.h"
#include "adventure/enemy_placements.h"
#include "battle/growth.h"
#include "battle/random.h"
#include "battle/status_effects.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/screen_buffer.h"
#include "world/world_grid.h"

namespace {

// ---------------------------------------------------------------------------
// The game's state, kept and given back
// ---------------------------------------------------------------------------
//
// The rules play on the game's globals (the hero, the random source, the
// effects, whose labels go to the screen buffer); a simulation run from a
// tool or a test must leave them as it found them.

struct KeptState {
  HeroRecord hero;
  uint32_t randomState;
  StatusSlot attackUpSlots[kStatusSlotCount];
  StatusSlot defenseUpSlots[kStatusSlotCount];
  int16_t lastAttackUpSlot;
  int16_t lastDefenseUpSlot;
  int16_t statusRowUsed[kStatusRowCount];
  AdventureState adventure;
  ScreenBuffer screen;
  Coord cursor;
  uint16_t attribute;
};

template <typename T, int N>
void CopyArray(T (&to)[N], const T (&from)[N]) {
  for (int i = 0; i < N; ++i) to[i] = from[i];
}

void Keep(KeptState& kept) {
  kept.hero = gHero;
  kept.randomState = gRandomState;
  CopyArray(kept.attackUpSlots, gAttackUpSlots);
  CopyArray(kept.defenseUpSlots, gDefenseUpSlots);
  kept.lastAttackUpSlot = gLastAttackUpSlot;
  kept.lastDefenseUpSlot = gLastDefenseUpSlot;
  CopyArray(kept.statusRowUsed, gStatusRowUsed);
  kept.adventure = gAdventure;
  kept.screen = EmulatedScreen();
  kept.cursor = gCursorPosition;
  kept.attribute = gTextAttribute;
}

void GiveBack(const KeptState& kept) {
  gHero = kept.hero;
  gRandomState = kept.randomState;
  CopyArray(gAttackUpSlots, kept.attackUpSlots);
  CopyArray(gDefenseUpSlots, kept.defenseUpSlots);
  gLastAttackUpSlot = kept.lastAttackUpSlot;
  gLastDefenseUpSlot = kept.lastDefenseUpSlot;
  CopyArray(gStatusRowUsed, kept.statusRowUsed);
  gAdventure = kept.adventure;
  EmulatedScreen() = kept.screen;
  gCursorPosition = kept.cursor;
  gTextAttribute = kept.attribute;
}

// ---------------------------------------------------------------------------
// The foes and the heroes
// ---------------------------------------------------------------------------

// The lesser kinds the placements put somewhere, then the placed bosses.
std::vector<int16_t> FoesOfTheWorld() {
  bool placed[kEnemyKindCount] = {};
  PlaceEnemies();
  for (int i = 0; i < gAdventure.enemyCount; ++i) placed[gAdventure.enemies[i].kind] = true;
  placed[kQueen] = gQueenPlacement.area >= 1 && gQueenPlacement.area <= kAreaCount;
  placed[kKing] = gKingPlacement.area >= 1 && gKingPlacement.area <= kAreaCount;
  std::vector<int16_t> kinds;
  for (int kind = 0; kind < kEnemyKindCount; ++kind) {
    if (placed[kind]) kinds.push_back(static_cast<int16_t>(kind));
  }
  return kinds;
}

// The world's hero grown one level at a time up to each level, his
// experience just reaching each threshold. Index 0 is unused; a level the
// world's hero is past has level 0.
std::vector<HeroRecord> GrownHeroes(const HeroRecord& start, int maxLevel) {
  std::vector<HeroRecord> heroes(static_cast<size_t>(maxLevel) + 1, HeroRecord{});
  HeroRecord hero = start;
  if (hero.level < 1) hero.level = 1;
  for (int level = hero.level; level <= maxLevel; ++level) {
    while (hero.level < level) {
      if (hero.exp < hero.nextLevelExp) hero.exp = hero.nextLevelExp;
      LevelUpGrowth(hero);
      ++hero.level;
      NextLevelExp(hero);
    }
    gHero = hero;
    HealFully();
    heroes[static_cast<size_t>(level)] = gHero;
  }
  return heroes;
}

// ---------------------------------------------------------------------------
// The strategies
// ---------------------------------------------------------------------------

// The known ability whose power and bonus give the most with the hero's attack.
int StrongestAbility() {
  int best = 0;
  long long bestValue = -1;
  for (int i = 0; i < kAbilityCount; ++i) {
    if (!KnowsAbility(i)) continue;
    const long long value = static_cast<long long>(gHero.stats[kStatAttack]) * gAbilities[i].power +
                            gAbilities[i].bonus;
    if (value >= bestValue) {
      best = i;
      bestValue = value;
    }
  }
  return best;
}

bool AnyRunning(const StatusSlot (&slots)[kStatusSlotCount]) {
  for (const StatusSlot& slot : slots) {
    if (slot.turns != kStatusFreeTurns) return true;
  }
  return false;
}

long long StatSum(const uint16_t (&stats)[kStatCount]) {
  long long sum = 0;
  for (uint16_t stat : stats) sum += stat;
  return sum;
}

struct Command {
  BattleCommand command;
  int ability;
};

Command Choose(Strategy strategy, int kind) {
  const Command strike{BattleCommand::Ability, StrongestAbility()};
  switch (strategy) {
    case Strategy::Strongest:
      return strike;
    case Strategy::BuffFirst:
      return AnyRunning(gAttackUpSlots) ? strike : Command{BattleCommand::AttackUp, 0};
    case Strategy::DefendFirst:
      return AnyRunning(gDefenseUpSlots) ? strike : Command{BattleCommand::DefenseUp, 0};
    case Strategy::FleeStronger:
      if (!IsBossKind(kind) && StatSum(gEnemyTemplates[kind].stats) > StatSum(gHero.stats)) {
        return Command{BattleCommand::Flee, 0};
      }
      return strike;
  }
  return strike;
}

// ---------------------------------------------------------------------------
// The battles
// ---------------------------------------------------------------------------

struct Tally {
  int wins = 0;
  int escapes = 0;
  int losses = 0;
  int stalemates = 0;
  long long turns = 0;
  long long hpLeft = 0;
};

void Fight(int16_t kind, Strategy strategy, Tally& tally) {
  uint16_t foeHp = gEnemyTemplates[kind].stats[kStatMaxHp];
  BattleState battle;
  BeginBattle(battle, kind, foeHp, nullptr);
  for (;;) {
    if (battle.turns >= kSimulationTurnLimit) {
      AbandonBattle(battle);
      ++tally.stalemates;
      break;
    }
    Command choice = Choose(strategy, kind);
    TurnOutcome outcome = PlayTurn(battle, choice.command, choice.ability);
    if (outcome == TurnOutcome::Refused) {
      outcome = PlayTurn(battle, BattleCommand::Ability, StrongestAbility());
    }
    if (outcome == TurnOutcome::Won) {
      ++tally.wins;
      tally.hpLeft += gHero.hp;
      break;
    }
    if (outcome == TurnOutcome::Escaped) {
      ++tally.escapes;
      break;
    }
    if (outcome == TurnOutcome::Lost) {
      ++tally.losses;
      break;
    }
  }
  tally.turns += battle.turns;
}

SimulationRow Simulate(int16_t kind, const HeroRecord& hero, Strategy strategy, int battles) {
  Tally tally;
  for (int i = 0; i < battles; ++i) {
    gHero = hero;
    Fight(kind, strategy, tally);
  }
  SimulationRow row{};
  row.kind = kind;
  row.level = static_cast<int16_t>(hero.level);
  row.strategy = strategy;
  row.heroMaxHp = hero.stats[kStatMaxHp];
  row.battles = battles;
  row.wins = tally.wins;
  row.escapes = tally.escapes;
  row.losses = tally.losses;
  row.stalemates = tally.stalemates;
  if (battles > 0) {
    row.winRate = static_cast<double>(tally.wins) / battles;
    row.meanTurns = static_cast<double>(tally.turns) / battles;
  }
  if (tally.wins > 0) row.meanHpLeft = static_cast<double>(tally.hpLeft) / tally.wins;
  return row;
}

}  // namespace

const char* StrategyName(Strategy strategy) {
  switch (strategy) {
    case Strategy::Strongest:
      return "strongest";
    case Strategy::BuffFirst:
      return "buff-first";
    case Strategy::DefendFirst:
      return "defend-first";
    case Strategy::FleeStronger:
      return "flee-stronger";
  }
  return "?";
}

SimulationResult SimulateBattles(const SimulationSettings& settings) {
  KeptState kept;
  Keep(kept);
  const int maxLevel = settings.maxLevel < kMaxLevel ? settings.maxLevel : kMaxLevel;
  const int battles = settings.battles > 0 ? settings.battles : 0;

  SimulationResult result;
  result.kinds = FoesOfTheWorld();
  gRandomState = settings.seed;
  ResetStatusEffects();
  const std::vector<HeroRecord> heroes = GrownHeroes(kept.hero, maxLevel);
  for (int16_t kind : result.kinds) {
    for (int level = 1; level <= maxLevel; ++level) {
      const HeroRecord& hero = heroes[static_cast<size_t>(level)];
      if (hero.level == 0) continue;
      for (int s = 0; s < kStrategyCount; ++s) {
        result.rows.push_back(Simulate(kind, hero, static_cast<Strategy>(s), battles));
      }
    }
    if (!IsBossKind(kind)) continue;
    for (int s = 0; s < kStrategyCount; ++s) {
      BossThreshold threshold{kind, static_cast<Strategy>(s), 0};
      for (const SimulationRow& row : result.rows) {
        if (row.kind == kind && row.strategy == threshold.strategy && 2 * row.wins >= row.battles &&
            row.battles > 0) {
          threshold.level = row.level;
          break;
        }
      }
      result.bosses.push_back(threshold);
    }
  }
  GiveBack(kept);
  return result;
}
