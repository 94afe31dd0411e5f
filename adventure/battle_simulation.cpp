// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The battle simulation: heroes grown to each level, strategies choosing
// commands, and battles played through the battle rules with no listener.
#include "adventure/battle_simulation.h"

#include <algorithm>
#include <utility>

#include "adventure/adventure_state.h"
#include "adventure/battle_rules.h"
#include "adventure/enemy_placements.h"
#include "adventure/hero_ways.h"
#include "adventure/run_chance.h"
#include "battle/growth.h"
#include "battle/random.h"
#include "battle/status_effects.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/screen_buffer.h"
#include "exploration/hero_movement.h"
#include "world/boss_markers.h"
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
  // The slots, the last-slot numbers and the used rows describe the same running effects, so they
  // are kept and given back as one set.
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

// Built-in arrays cannot be assigned whole. Taking both by reference with one N makes arrays of
// different lengths a compile error.
template <typename T, int N>
void CopyArray(T (&to)[N], const T (&from)[N]) {
  for (int i = 0; i < N; ++i) to[i] = from[i];
}

// Runs before anything else in both entry points, since placing, growing and fighting all write
// these globals. A field added here needs its line in GiveBack too.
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

// The last step of both entry points before they return, so a new way out of either must call it
// as well. The world grid is not part of the set: OpenedGate puts that back itself.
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
  // One flag for each kind, so a kind placed many times is listed once, and reading the flags in
  // order gives the kinds in ascending order.
  bool placed[kEnemyKindCount] = {};
  PlaceEnemies();
  for (int i = 0; i < gAdventure.enemyCount; ++i) placed[gAdventure.enemies[i].kind] = true;
  // Assigned, not added to the flag, so the boss's own placement alone decides. An area outside 1
  // to kAreaCount means the world has no such boss.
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
  // One entry more than the levels, so a level is its own index. The empty records keep level 0,
  // which SimulateBattles takes as the sign to skip them.
  std::vector<HeroRecord> heroes(static_cast<size_t>(maxLevel) + 1, HeroRecord{});
  HeroRecord hero = start;
  if (hero.level < 1) hero.level = 1;
  // The growing hero carries over from pass to pass, so each level after the first adds one
  // growth. A hero who starts at level 3 with maxLevel 5 gives entries 3, 4 and 5, while 1 and 2
  // stay empty.
  for (int level = hero.level; level <= maxLevel; ++level) {
    while (hero.level < level) {
      // Only ever raised: a hero who already has more experience than the threshold keeps it.
      if (hero.exp < hero.nextLevelExp) hero.exp = hero.nextLevelExp;
      // The order matters: the growth is applied while the record still shows the old level, then
      // the level rises, and only then is the threshold after it worked out.
      LevelUpGrowth(hero);
      ++hero.level;
      NextLevelExp(hero);
    }
    // HealFully works on the global hero, so the record passes through gHero. The local copy that
    // goes on growing is not healed.
    gHero = hero;
    HealFully();
    heroes[static_cast<size_t>(level)] = gHero;
  }
  return heroes;
}

// ---------------------------------------------------------------------------
// The strategies
// ---------------------------------------------------------------------------

bool AnyRunning(const StatusSlot (&slots)[kStatusSlotCount]) {
  // A slot counts as running when its turns differ from the free mark, so one busy slot is enough.
  for (const StatusSlot& slot : slots) {
    if (slot.turns != kStatusFreeTurns) return true;
  }
  return false;
}

// The ability matters only beside BattleCommand::Ability; the other commands are given 0 there.
struct Command {
  BattleCommand command;
  int ability;
};

// Picks one turn's command from the global hero, the running effects and the herbs left. It keeps
// no memory between turns, so an effect that has run out is simply seen as missing at the next
// call.
Command Choose(Strategy strategy, int kind, int16_t herbs) {
  const Command strike{BattleCommand::Ability, StrongestKnownAbility()};
  const Command weakSpot{BattleCommand::Ability, MostHarmfulAbility(kind)};
  // Raises one effect a turn, defense first, so a battle opens with up to two turns of preparation
  // before the first blow, and an effect that lapses later is renewed before striking again.
  const auto bothUp = [&] {
    if (!AnyRunning(gDefenseUpSlots)) return Command{BattleCommand::DefenseUp, 0};
    if (!AnyRunning(gAttackUpSlots)) return Command{BattleCommand::AttackUp, 0};
    return weakSpot;
  };
  switch (strategy) {
    case Strategy::Strongest:
      return strike;
    case Strategy::WeakSpot:
      return weakSpot;
    case Strategy::BuffFirst:
      return AnyRunning(gAttackUpSlots) ? strike : Command{BattleCommand::AttackUp, 0};
    case Strategy::DefendFirst:
      return AnyRunning(gDefenseUpSlots) ? strike : Command{BattleCommand::DefenseUp, 0};
    case Strategy::BothUp:
      return bothUp();
    case Strategy::Herbs:
      // Multiplying instead of dividing keeps the share exact in whole numbers. With 100 at most,
      // 39 hit points give 3900 < 4000 and a herb is eaten; 40 give 4000 and none is. With no
      // herbs left the choice falls through to both-up.
      if (herbs > 0 && gHero.hp * 100 < gHero.stats[kStatMaxHp] * kHerbAtShare) {
        return Command{BattleCommand::Herb, 0};
      }
      return bothUp();
    case Strategy::FleeWhenHurt:
      // With 100 hit points at most he flees at 49 (4900 < 5000) and fights on at 50. The test for
      // a boss comes first, so Flee is not chosen against one.
      if (!IsBossKind(kind) && gHero.hp * 100 < gHero.stats[kStatMaxHp] * kFleeAtShare) {
        return Command{BattleCommand::Flee, 0};
      }
      return weakSpot;
  }
  // Reached only by a value outside the enum. The switch has no default, which lets compilers warn
  // when a new strategy lacks its case.
  return strike;
}

// ---------------------------------------------------------------------------
// The battles
// ---------------------------------------------------------------------------

struct Tally {
  // Plain sums over the battles of one row; RowOf turns them into means.
  int wins = 0;
  int escapes = 0;
  int losses = 0;
  int stalemates = 0;
  long long turns = 0;
  long long hpLeft = 0;
  // Summed as a share for each win, because the heroes of one row may differ in maximum hit points
  // and the share could not be worked out from hpLeft afterwards.
  double hpShare = 0;
  long long herbs = 0;
};

// What the battles draw from beside the rules' random source.
struct Arena {
  Difficulty difficulty;
  // Started once for each entry point and handed to the battles by address, so all rows share one
  // value instead of each beginning anew.
  uint32_t chance;  // the foes' choices
};

// Plays one battle with whatever hero the caller has put in gHero and adds its end to the tally.
// The herbs come by value: the battle is given the address of this copy, so the caller's count
// stays whole for the next battle while Choose sees what is left in this one.
void Fight(int16_t kind, Strategy strategy, int16_t herbs, Arena& arena, Tally& tally) {
  uint16_t foeHp = FoeMaxHp(gEnemyTemplates[kind], kind, arena.difficulty);
  BattleState battle;
  // The setup points at the arena's chance and at the local herbs, and both outlast the battle,
  // which ends within this function.
  const BattleSetup setup{arena.difficulty, &arena.chance, &herbs};
  BeginBattle(battle, kind, foeHp, nullptr, &setup);
  for (;;) {
    // Tested before a command is chosen, so a battle decided by the last allowed turn still counts
    // as won, lost or escaped, and only one still undecided is a stalemate.
    if (battle.turns >= kSimulationTurnLimit) {
      AbandonBattle(battle);
      ++tally.stalemates;
      break;
    }
    Command choice = Choose(strategy, kind, herbs);
    TurnOutcome outcome = PlayTurn(battle, choice.command, choice.ability);
    // A refused command is replaced at once by the strongest ability, and the second outcome is
    // the one judged below. Choosing again from the same state would give the same refused
    // command.
    if (outcome == TurnOutcome::Refused) {
      outcome = PlayTurn(battle, BattleCommand::Ability, StrongestKnownAbility());
    }
    if (outcome == TurnOutcome::Won) {
      ++tally.wins;
      // Hit points are added for wins alone, to match the division by wins in RowOf.
      tally.hpLeft += gHero.hp;
      tally.hpShare += static_cast<double>(gHero.hp) / gHero.stats[kStatMaxHp];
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
  // Every way out of the loop comes through here, so turns and herbs are counted for stalemates,
  // losses and escapes too.
  tally.turns += battle.turns;
  tally.herbs += battle.herbsUsed;
}

// Turns and herbs are averaged over all battles, hit points over the wins only. Four battles with
// three wins that leave 30, 20 and 10 hit points give a win rate of 0.75 and a mean of 20 left.
SimulationRow RowOf(int16_t kind, int16_t level, uint16_t maxHp, Strategy strategy, int battles,
                    const Tally& tally) {
  SimulationRow row{};
  row.kind = kind;
  row.level = level;
  row.strategy = strategy;
  row.heroMaxHp = maxHp;
  row.battles = battles;
  row.wins = tally.wins;
  row.escapes = tally.escapes;
  row.losses = tally.losses;
  row.stalemates = tally.stalemates;
  // With no battles, or below with no wins, the means keep the zeros of the empty row instead of
  // dividing by zero.
  if (battles > 0) {
    row.winRate = static_cast<double>(tally.wins) / battles;
    row.meanTurns = static_cast<double>(tally.turns) / battles;
    row.meanHerbs = static_cast<double>(tally.herbs) / battles;
  }
  if (tally.wins > 0) {
    row.meanHpLeft = static_cast<double>(tally.hpLeft) / tally.wins;
    row.hpShare = tally.hpShare / tally.wins;
  }
  return row;
}

SimulationRow Simulate(int16_t kind, const HeroRecord& hero, Strategy strategy, int battles,
                       int16_t herbs, Arena& arena) {
  Tally tally;
  for (int i = 0; i < battles; ++i) {
    // A fresh copy for every battle, so wounds and experience from one do not reach the next. The
    // record was healed when it was grown.
    gHero = hero;
    Fight(kind, strategy, herbs, arena, tally);
  }
  return RowOf(kind, static_cast<int16_t>(hero.level), hero.stats[kStatMaxHp], strategy, battles,
               tally);
}

// The battles of one row: the heroes in turn, each with his herbs, HP full.
struct Meeting {
  HeroRecord hero;
  int16_t herbs;
};

// Needs at least one meeting, since it divides by their number and reads the first; the callers
// pass only lists they have found not empty.
SimulationRow SimulateMeetings(int16_t kind, const std::vector<Meeting>& meetings,
                               Strategy strategy, int battles, Arena& arena) {
  Tally tally;
  long long maxHp = 0;
  for (int i = 0; i < battles; ++i) {
    // The heroes take turns: three meetings and seven battles use 0, 1, 2, 0, 1, 2, 0. With fewer
    // battles than meetings, the later ones are not played.
    const Meeting& meeting = meetings[static_cast<size_t>(i) % meetings.size()];
    gHero = meeting.hero;
    // The record was taken on the way, after levels gained since the last healing, so it may hold
    // less than full hit points.
    HealFully();
    maxHp += gHero.stats[kStatMaxHp];
    Fight(kind, strategy, meeting.herbs, arena, tally);
  }
  // Adding half the divisor rounds to the nearest whole: a sum of 250 over 4 battles gives 252 / 4
  // = 63 for 62.5.
  const auto meanMaxHp = static_cast<uint16_t>(battles > 0 ? (maxHp + battles / 2) / battles : 0);
  // The first hero's level only fills the field; RowOfMeetings writes the row's own level over it.
  return RowOf(kind, static_cast<int16_t>(meetings.front().hero.level), meanMaxHp, strategy,
               battles, tally);
}

// ---------------------------------------------------------------------------
// The way through the world
// ---------------------------------------------------------------------------
//
// The hero's places (hero_ways.h) with the gate's block shut, then open from
// where he meets the Queen: how many steps he takes to each foe.

bool Placed(const Placement& place) { return place.area >= 1 && place.area <= kAreaCount; }

// The way: the placed foes (indices into gAdventure.enemies) in the order the
// hero meets them before the Queen and after her.
struct Way {
  std::vector<int> beforeQueen;
  std::vector<int> afterQueen;
  bool queen;                    // placed where the hero reaches her with the gate shut
  // False whenever the Queen is not reached, since the second walk starts from her.
  bool king;                     // placed where he reaches him once it is open
  std::vector<int> herbsBefore;  // the herb places he reaches before the Queen
  std::vector<int> herbsAfter;
};

// Opens the gate's block in the grid while it lives, as the Queen's fall
// does, and puts the grid back after.
class OpenedGate {
 public:
  OpenedGate() : kept_(gWorldGrid, gWorldGrid + kWorldCells) {
    // The seal is lifted only for the call to OpenGate and then set back, so the grid alone
    // changes while the object lives.
    const bool sealed = gGateSealed;
    gGateSealed = false;
    OpenGate();
    gGateSealed = sealed;
  }
  ~OpenedGate() { std::copy(kept_.begin(), kept_.end(), gWorldGrid); }

 private:
  std::vector<uint8_t> kept_;
};

// Walks twice: from the start with the gate shut, then from beside the Queen with it open. The
// indices it returns point into gAdventure as it stands, so the run's placements must be final
// before the call.
Way FindWay(const HeroRecord& start) {
  Way way{};
  const std::vector<int> shut = WalkFrom({HeroSpot{start.area, start.x, start.y}});
  const Placement& queen = gQueenPlacement;
  // Boss placements count from 1 and the walk's cells from 0, hence the two subtractions. The
  // enemies' homes and the herb places below are passed as they are.
  way.queen = Placed(queen) && StepsToMeet(shut, queen.area, queen.x - 1, queen.y - 1) != kUnwalked;
  std::vector<HeroSpot> seeds;
  if (way.queen) {
    // The second walk starts on her cell and the ones to its left and right. For x = 10 that is
    // columns 8 to 10 counted from 0; for x = 1 the column -1 is dropped.
    for (int x = queen.x - 2; x <= queen.x; ++x) {
      if (x >= 0) seeds.push_back(HeroSpot{queen.area, x, queen.y - 1});
    }
  }
  std::vector<int> open;
  {
    // The inner block ends the gate's life right after the walk, so the grid is shut again before
    // anything else reads it.
    const OpenedGate gate;
    open = WalkFrom(seeds);
  }
  const Placement& king = gKingPlacement;
  way.king = way.queen && Placed(king) &&
             StepsToMeet(open, king.area, king.x - 1, king.y - 1) != kUnwalked;
  std::vector<std::pair<int, int>> before;
  std::vector<std::pair<int, int>> after;
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    const PlacedEnemy& enemy = gAdventure.enemies[i];
    const int first = StepsToMeet(shut, enemy.area, enemy.homeX, enemy.homeY);
    const int second = StepsToMeet(open, enemy.area, enemy.homeX, enemy.homeY);
    // A foe reached with the gate shut belongs to the first part even if the second walk reaches
    // it too, so none is met twice. One that neither walk reaches is left out.
    if (first != kUnwalked) {
      before.emplace_back(first, i);
    } else if (second != kUnwalked) {
      after.emplace_back(second, i);
    }
  }
  // The pairs compare by steps, then by index, so equal distances have a fixed order: (12, 4), (7,
  // 9), (12, 1) come out as foes 9, 1, 4.
  std::stable_sort(before.begin(), before.end());
  std::stable_sort(after.begin(), after.end());
  for (const auto& [distance, i] : before) way.beforeQueen.push_back(i);
  for (const auto& [distance, i] : after) way.afterQueen.push_back(i);
  for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
    const HerbPlace& herb = gAdventure.herbPlaces[i];
    if (StepsToMeet(shut, herb.area, herb.x, herb.y) != kUnwalked) {
      way.herbsBefore.push_back(i);
    } else if (StepsToMeet(open, herb.area, herb.x, herb.y) != kUnwalked) {
      way.herbsAfter.push_back(i);
    }
  }
  return way;
}

// Counts the places where a herb lies in the current run, cut to what the hero can carry.
int16_t LyingHerbs(const std::vector<int>& places) {
  int count = 0;
  for (int i : places) count += gAdventure.herbPlaces[i].lies ? 1 : 0;
  return static_cast<int16_t>(count < kMostHerbsCarried ? count : kMostHerbsCarried);
}

// The foe beaten: its experience and the levels it brings, as after a win.
void Beat(int16_t kind) {
  // The foe starts with no hit points and no turn is played; the battle exists only so that
  // AwardVictory can pay it out. The gains go to gHero, so the next meeting records a hero who has
  // them.
  uint16_t hp = 0;
  BattleState battle;
  BeginBattle(battle, kind, hp, nullptr);
  AwardVictory(battle);
}

ArrivalRow RowOfMeetings(int16_t kind, const std::vector<Meeting>& meetings, int battles,
                         Arena& arena) {
  ArrivalRow row{};
  row.kind = kind;
  std::vector<int> levels;
  std::vector<int> herbs;
  for (const Meeting& meeting : meetings) {
    levels.push_back(meeting.hero.level);
    herbs.push_back(meeting.herbs);
  }
  // Levels and herbs are sorted apart, so the two middle values need not come from the same
  // meeting.
  std::sort(levels.begin(), levels.end());
  std::sort(herbs.begin(), herbs.end());
  // The middle level, the upper one when the number is even: 3, 4, 6, 7 gives index 2, level 6.
  row.level = static_cast<int16_t>(levels[levels.size() / 2]);
  row.lowest = static_cast<int16_t>(levels.front());
  row.highest = static_cast<int16_t>(levels.back());
  row.herbs = static_cast<int16_t>(herbs[herbs.size() / 2]);
  // Right for a boss, whose meetings all share one row; SimulateArrivals writes the real share for
  // the lesser kinds.
  row.share = 1.0;
  for (int s = 0; s < kStrategyCount; ++s) {
    row.strategies[s] = SimulateMeetings(kind, meetings, static_cast<Strategy>(s), battles, arena);
    row.strategies[s].level = row.level;
  }
  row.best = BestStrategy(row.strategies);
  return row;
}

}  // namespace

const char* StrategyName(Strategy strategy) {
  switch (strategy) {
    case Strategy::Strongest:
      return "strongest";
    case Strategy::WeakSpot:
      return "weak-spot";
    case Strategy::BothUp:
      return "both-up";
    case Strategy::Herbs:
      return "herbs";
    case Strategy::BuffFirst:
      return "buff-first";
    case Strategy::DefendFirst:
      return "defend-first";
    case Strategy::FleeWhenHurt:
      return "flee-when-hurt";
  }
  return "?";
}

SimulationResult SimulateBattles(const SimulationSettings& settings) {
  KeptState kept;
  Keep(kept);
  const int maxLevel = settings.maxLevel < kMaxLevel ? settings.maxLevel : kMaxLevel;
  const int battles = settings.battles > 0 ? settings.battles : 0;

  SimulationResult result;
  // Comes before the seed is set, so whatever placing the enemies does to the random state cannot
  // shift the battles' draws.
  result.kinds = FoesOfTheWorld();
  gRandomState = settings.seed;
  Arena arena{settings.difficulty, ChanceStart(settings.seed, kChanceChoices)};
  const auto herbs = static_cast<int16_t>(settings.herbs);
  ResetStatusEffects();
  // Grown from the kept copy, the hero as the caller had him.
  const std::vector<HeroRecord> heroes = GrownHeroes(kept.hero, maxLevel);
  for (int16_t kind : result.kinds) {
    for (int level = 1; level <= maxLevel; ++level) {
      const HeroRecord& hero = heroes[static_cast<size_t>(level)];
      if (hero.level == 0) continue;
      for (int s = 0; s < kStrategyCount; ++s) {
        result.rows.push_back(
            Simulate(kind, hero, static_cast<Strategy>(s), battles, herbs, arena));
      }
    }
    if (!IsBossKind(kind)) continue;
    for (int s = 0; s < kStrategyCount; ++s) {
      BossThreshold threshold{kind, static_cast<Strategy>(s), 0};
      // The rows of this kind are complete by now and stand in rising level, so the first match is
      // the lowest level. Half is enough: 1000 wins of 2000 count, 999 do not. With no match the
      // level stays 0.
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

// One pass in enum order, each strategy against the best so far, which keeps its place when alike.
// Because of the margins the order can matter: with win rates 0.500, 0.504 and 0.508 and all else
// equal, the second is alike to the first, and the third then beats the first.
Strategy BestStrategy(const SimulationRow (&strategies)[kStrategyCount]) {
  // Differences within these count as none: the same commands, other draws.
  constexpr double kWinsAlike = 0.005;
  constexpr double kHerbsAlike = 0.05;
  constexpr double kHpAlike = 0.01;  // of the hero's most
  constexpr double kTurnsAlike = 0.1;
  const auto hpShare = [](const SimulationRow& row) { return row.hpShare; };
  int best = 0;
  for (int s = 1; s < kStrategyCount; ++s) {
    const SimulationRow& a = strategies[s];
    const SimulationRow& b = strategies[best];
    bool better = false;
    // A measure that differs by more than its margin settles the matter and the later ones are not
    // read: 0.90 with three herbs beats 0.89 with none.
    if (a.winRate > b.winRate + kWinsAlike || a.winRate < b.winRate - kWinsAlike) {
      better = a.winRate > b.winRate;
    } else if (a.meanHerbs > b.meanHerbs + kHerbsAlike || a.meanHerbs < b.meanHerbs - kHerbsAlike) {
      better = a.meanHerbs < b.meanHerbs;
    } else if (hpShare(a) > hpShare(b) + kHpAlike || hpShare(a) < hpShare(b) - kHpAlike) {
      better = hpShare(a) > hpShare(b);
    } else {
      better = a.meanTurns < b.meanTurns - kTurnsAlike;
    }
    if (better) best = s;
  }
  return static_cast<Strategy>(best);
}

// Works in two parts: every run first walks its way and only records the hero at each meeting,
// then the recorded meetings are fought. They are kept apart because the fights overwrite gHero,
// which carries the growing hero through a run.
ArrivalResult SimulateArrivals(const ArrivalSettings& settings) {
  KeptState kept;
  Keep(kept);
  ArrivalResult result;
  result.runs = settings.runs > 0 ? settings.runs : 0;
  const int battles = settings.battles > 0 ? settings.battles : 0;
  gRandomState = settings.seed;
  ResetStatusEffects();
  // The hero as the adventure starts him: in the start area.
  HeroRecord start = kept.hero;
  if (start.level < 1) start.level = 1;
  start.area = kStartArea;

  std::vector<Meeting> queen;
  std::vector<Meeting> king;
  // The meetings with each lesser kind, by the level they come at.
  std::vector<std::vector<Meeting>> met[kPooledKindCount];
  for (auto& levels : met) levels.resize(kMaxLevel + 1);
  for (int run = 0; run < result.runs; ++run) {
    // Placed anew for each run, so that a run's shuffle starts from the world's own placements and
    // not from the shuffle before it.
    PlaceEnemies();
    VaryPlacements(static_cast<uint32_t>(run + 1));
    const Way way = FindWay(start);
    gHero = start;
    HealFully();
    const int16_t herbsBefore = LyingHerbs(way.herbsBefore);
    // The herbs after the Queen are counted over both lists and cut once, as if none were eaten on
    // the way: 2 before and 3 beyond the gate make 5, or the most he carries if that is less.
    std::vector<int> all = way.herbsBefore;
    all.insert(all.end(), way.herbsAfter.begin(), way.herbsAfter.end());
    const int16_t herbsAfter = LyingHerbs(all);
    const auto meet = [&](const std::vector<int>& foes, int16_t herbs) {
      for (int i : foes) {
        const int16_t kind = gAdventure.enemies[i].kind;
        // Recorded before the foe is beaten, so the level is the one he arrives with, without this
        // foe's experience.
        met[kind][gHero.level].push_back(Meeting{gHero, herbs});
        Beat(kind);
      }
    };
    meet(way.beforeQueen, herbsBefore);
    // With no way to the Queen the run ends here; the lesser foes met so far still count.
    if (!way.queen) continue;
    queen.push_back(Meeting{gHero, herbsBefore});
    Beat(kQueen);
    meet(way.afterQueen, herbsAfter);
    if (way.king) king.push_back(Meeting{gHero, herbsAfter});
  }

  // The rows draw on this arena and the random source one after another, bosses first, so changing
  // their order changes the figures.
  Arena arena{settings.difficulty, ChanceStart(settings.seed, kChanceChoices)};
  if (!queen.empty()) result.bosses.push_back(RowOfMeetings(kQueen, queen, battles, arena));
  if (!king.empty()) result.bosses.push_back(RowOfMeetings(kKing, king, battles, arena));
  for (int16_t kind = 0; kind < kPooledKindCount; ++kind) {
    size_t all = 0;
    for (const auto& meetings : met[kind]) all += meetings.size();
    for (const auto& meetings : met[kind]) {
      // Of 200 meetings with a kind, 10 at one level are 0.05 and get a row; 9 are 0.045 and get
      // none.
      const double share = all > 0 ? static_cast<double>(meetings.size()) / all : 0.0;
      if (meetings.empty() || share < kLeastArrivalShare) continue;
      ArrivalRow row = RowOfMeetings(kind, meetings, battles, arena);
      row.share = share;
      result.foes.push_back(row);
    }
  }
  GiveBack(kept);
  return result;
}
