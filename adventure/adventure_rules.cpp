// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's walking rules.
#include "adventure/adventure_rules.h"

#include <cstdlib>

#include "adventure/battle_rules.h"
#include "adventure/enemy_detour.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "pursuit/enemy_pursuit.h"
#include "world/world_grid.h"

namespace {

// Decides what walking leads to in the adventure, working on the shared run in gAdventure and on
// gHero and drawing nothing. PlayWalkCommand moves the hero, then looks for a herb and a foe where
// he now stands, and answers with one WalkEvent. BringOutEnemies has to run when an area is shown,
// before its enemies are met or chase, since it resets their places, flags and hit points. For a
// chase, NextChaser picks the enemy, and StepOnceTowardHero moves it by the pursuit's plan or,
// once NoteChase finds it stuck, by a detour.
constexpr int kFigureColumns = 2;  // the hero, an enemy and a marker are two columns wide

// Notes the resting enemies the hero has stepped off since he got away.
void NoteStepsOff() {
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    PlacedEnemy& enemy = gAdventure.enemies[i];
    // Only a hero clear of both columns clears the flag; until then FoeAtHero passes the enemy
    // over, so a battle he got away from does not start again under his feet.
    if (enemy.heroOnIt && !Overlaps(enemy.walker.x, enemy.walker.y, gHero.x, gHero.y)) {
      enemy.heroOnIt = false;
    }
  }
}

// Starts with no foe and no herb, so a caller sets only what it found.
WalkEvent Event(WalkEventKind kind, const HeroStep& step) {
  return WalkEvent{kind, step, Foe{kNoFoe, -1}, HerbFind::None};
}

// Picks up the herb where the hero stands, when his hands have room.
HerbFind PickUpHerb() {
  const int at = HerbAtHero();
  if (at < 0) return HerbFind::None;
  // The herb stays untaken when his hands are full, so he can come back for it after using one.
  if (gAdventure.herbs >= kMostHerbsCarried) return HerbFind::HandsFull;
  gAdventure.herbPlaces[at].taken = true;
  ++gAdventure.herbs;
  return HerbFind::Taken;
}

// The hero's step when he did not move.
HeroStep StandingStill() {
  return HeroStep{MoveResult::Blocked, AreaExit::None, gHero.x, gHero.y, gHero.x, gHero.y};
}

}  // namespace

// ---------------------------------------------------------------------------
// Who stands where
// ---------------------------------------------------------------------------

const Placement& BossPlacement(int boss) { return boss == 0 ? gQueenPlacement : gKingPlacement; }

bool BossStandsHere(int boss) {
  return BossPlacement(boss).area == static_cast<int16_t>(gHero.area);
}

// Figures on one row overlap when their left columns are less than two apart: 10 and 11 share a
// column, 10 and 12 only touch.
bool Overlaps(int x1, int y1, int x2, int y2) {
  return y1 == y2 && std::abs(x1 - x2) < kFigureColumns;
}

// Resting does not matter here: a resting enemy is still out and can be met, and NextChaser leaves
// it out by a test of its own.
bool IsOut(const PlacedEnemy& enemy) {
  return !enemy.defeated && enemy.area == static_cast<int16_t>(gHero.area);
}

// Placed enemies come before bosses, and the lowest index wins where several overlap the hero. A
// boss has no entry among the enemies, so its `placed` is -1.
Foe FoeAtHero() {
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    const PlacedEnemy& enemy = gAdventure.enemies[i];
    if (IsOut(enemy) && !enemy.heroOnIt &&
        Overlaps(enemy.walker.x, enemy.walker.y, gHero.x, gHero.y)) {
      return Foe{enemy.kind, static_cast<int16_t>(i)};
    }
  }
  for (int boss = 0; boss < kBossCount; ++boss) {
    const Placement& place = BossPlacement(boss);
    // Placements count from 1 and the hero's window position from 0: a boss placed at 30, 10 is
    // met at 29, 9.
    if (BossStandsHere(boss) && Overlaps(place.x - 1, place.y - 1, gHero.x, gHero.y)) {
      return Foe{static_cast<int16_t>(kQueen + boss), -1};
    }
  }
  return Foe{kNoFoe, -1};
}

// Answers a reference, so what is written through it changes the pool itself. The foe must be a
// real one: kNoFoe comes with `placed` -1, which is no index.
uint16_t& FoeHp(const Foe& foe) {
  if (IsBossKind(foe.kind)) return gAdventure.bossHp[foe.kind - kQueen];
  const PlacedEnemy& enemy = gAdventure.enemies[foe.placed];
  return gHpPools[enemy.kind][enemy.slot];
}

// FoeAtHero goes by the placement and not by bossFallen, so the area must be emptied too; the
// hero's areas count from 1, and 0 matches none.
void QueenFalls() {
  gAdventure.bossFallen[0] = true;
  gQueenPlacement.area = 0;
}

// ---------------------------------------------------------------------------
// Areas and turns
// ---------------------------------------------------------------------------

uint16_t PlacedFoeMaxHp(int kind) {
  return FoeMaxHp(gEnemyTemplates[kind], kind, gAdventure.settings.difficulty);
}

bool HerbLiesHere(const HerbPlace& herb) {
  return herb.lies && !herb.taken && herb.area == static_cast<int16_t>(gHero.area);
}

int HerbAtHero() {
  for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
    const HerbPlace& herb = gAdventure.herbPlaces[i];
    if (HerbLiesHere(herb) && Overlaps(herb.x, herb.y, gHero.x, gHero.y)) return i;
  }
  return -1;
}

void BringOutEnemies() {
  AdventureState& a = gAdventure;
  a.shownArea = static_cast<int16_t>(gHero.area);
  a.nextChaser = 0;
  for (int i = 0; i < a.enemyCount; ++i) {
    PlacedEnemy& enemy = a.enemies[i];
    if (enemy.area != a.shownArea) continue;
    if (a.settings.foesComeBack) enemy.defeated = false;
    enemy.resting = false;
    enemy.heroOnIt = false;
    enemy.stuckChases = 0;
    enemy.detouring = false;
    enemy.walker.x = enemy.lastX = enemy.homeX;
    enemy.walker.y = enemy.lastY = enemy.homeY;
    // Hit points are refilled for beaten enemies as well, which does no harm, as IsOut keeps them
    // from being met.
    gHpPools[enemy.kind][enemy.slot] = PlacedFoeMaxHp(enemy.kind);
  }
}

// Searches in a circle from the one after the last chaser. With 4 enemies and nextChaser 3 it
// tries 3, 0, 1, 2; if 0 can chase, it answers 0 and the next search starts at 1. With no enemies
// the loop does not run, so nothing is divided by zero.
int NextChaser() {
  AdventureState& a = gAdventure;
  for (int n = 0; n < a.enemyCount; ++n) {
    const int i = (a.nextChaser + n) % a.enemyCount;
    if (IsOut(a.enemies[i]) && !a.enemies[i].resting) {
      a.nextChaser = static_cast<int16_t>((i + 1) % a.enemyCount);
      return i;
    }
  }
  return -1;
}

// For placed enemies only, as `placed` is used as an index.
void FoeGoesHome(const Foe& foe) {
  PlacedEnemy& enemy = gAdventure.enemies[foe.placed];
  enemy.resting = true;
  enemy.walker.x = enemy.homeX;
  enemy.walker.y = enemy.homeY;
  enemy.heroOnIt = Overlaps(enemy.homeX, enemy.homeY, gHero.x, gHero.y);
}

// ---------------------------------------------------------------------------
// Walking
// ---------------------------------------------------------------------------

WalkEvent NoWalkEvent() { return Event(WalkEventKind::Nothing, StandingStill()); }

WalkEvent MeetingAtHero() {
  WalkEvent event = NoWalkEvent();
  event.foe = FoeAtHero();
  if (event.foe.kind != kNoFoe) event.kind = WalkEventKind::MetFoe;
  return event;
}

WalkEvent PlayWalkCommand(const WalkCommand& command) {
  switch (command.kind) {
    case WalkCommandKind::Quit:
      return Event(WalkEventKind::QuitAsked, StandingStill());
    case WalkCommandKind::Pause:
      return Event(WalkEventKind::PauseAsked, StandingStill());
    case WalkCommandKind::Help:
      return Event(WalkEventKind::HelpAsked, StandingStill());
    case WalkCommandKind::Look:
      return Event(WalkEventKind::LookAsked, StandingStill());
    case WalkCommandKind::Log:
      return Event(WalkEventKind::LogAsked, StandingStill());
    case WalkCommandKind::Wait:
      return Event(WalkEventKind::Waited, StandingStill());
    case WalkCommandKind::Move:
      break;
    default:
      return NoWalkEvent();
  }
  const HeroStep step = StepHero(command.key);
  // A hero on his way out meets nothing here: herbs and foes are looked up by gHero.area, which
  // the transition is about to change.
  if (step.exit != AreaExit::None) return Event(WalkEventKind::EnteredArea, step);
  NoteStepsOff();
  // A blocked hero has not come to a new place, so bumping into a wall on top of a herb does not
  // report full hands again. A foe is looked for even so.
  const HerbFind herb = step.result == MoveResult::Blocked ? HerbFind::None : PickUpHerb();
  WalkEvent event = MeetingAtHero();
  event.step = step;
  event.herb = herb;
  return event;
}

// ---------------------------------------------------------------------------
// Chasing
// ---------------------------------------------------------------------------

EnemyStep StepTowardHero(EnemyRecord& walker, int key, int fallbackKey) {
  EnemyStep step{false, walker.x, walker.y};
  // The fallback is tried only when the first direction is refused, so the enemy moves at most
  // once.
  step.moved = MoveEnemy(walker, key) == 1 || MoveEnemy(walker, fallbackKey) == 1;
  return step;
}

// Two cases count as stuck: ending where the chase began, and ending where the chase before began.
// An enemy going 20 to 21 and back to 20 on one row is caught by the second. One chase that gets
// elsewhere sets the count back to 0.
void NoteChase(PlacedEnemy& enemy, uint16_t startX, uint16_t startY) {
  const EnemyRecord& walker = enemy.walker;
  const bool stuck = (walker.x == startX && walker.y == startY) ||
                     (walker.x == enemy.lastX && walker.y == enemy.lastY);
  enemy.lastX = startX;
  enemy.lastY = startY;
  enemy.stuckChases = static_cast<int16_t>(stuck ? enemy.stuckChases + 1 : 0);
  if (enemy.stuckChases >= kStuckChases) {
    enemy.stuckChases = 0;
    enemy.detouring = true;
  }
}

EnemyStep DetourTowardHero(PlacedEnemy& enemy) {
  const DetourStep way = FindDetourStep(enemy.walker, gHero.x, gHero.y);
  // Settled before the step is taken: a way of 9 against a straight 6 keeps the detour on, 6
  // against 6 hands the next chase back to the pursuit.
  enemy.detouring = way.key != 0 && way.length > way.straight;
  return StepTowardHero(enemy.walker, way.key, 0);
}

EnemyStep StepOnceTowardHero(PlacedEnemy& enemy) {
  if (enemy.detouring) return DetourTowardHero(enemy);
  const uint16_t x = enemy.walker.x;
  const uint16_t y = enemy.walker.y;
  const PursuitPlan plan = PlanPursuit(enemy.walker);
  EnemyStep step{false, x, y};
  if (plan.count > 0) {
    step = StepTowardHero(enemy.walker, plan.phases[0].key, plan.phases[0].fallbackKey);
  }
  // A plan without phases leaves the enemy where it was and so counts as stuck. Detour steps
  // return earlier and are not noted.
  NoteChase(enemy, x, y);
  return step;
}
