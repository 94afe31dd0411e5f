// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's walking rules, with no screen: who stands where, the foe the
// hero meets and the herb he picks up, an area's enemies coming out, whose
// turn it is to chase and how an enemy walks toward the hero, and what one
// walk command leads to. They
// change the run (adventure_state.h) and the hero, and answer what happened;
// the view shows it.
#pragma once

#include <cstdint>

#include "adventure/adventure_state.h"
#include "adventure/walk_commands.h"
#include "exploration/hero_movement.h"
#include "world/world_grid.h"

// The Queen's (0) or the King's (1) placement.
const Placement& BossPlacement(int boss);
// Whether the boss stands in the hero's area: a fallen boss's place is emptied.
bool BossStandsHere(int boss);
// Whether two two-column figures in the window overlap.
bool Overlaps(int x1, int y1, int x2, int y2);
// Whether an enemy stands out in the hero's area and may fight.
bool IsOut(const PlacedEnemy& enemy);
// The foe the hero stands on: an enemy out in his area (one resting where he
// got away from it only once he has stepped off it), or the marker of an
// unbeaten boss there; kind kNoFoe for none.
Foe FoeAtHero();
// The foe's hit points: its entry of the kind's pool, or the boss's own.
uint16_t& FoeHp(const Foe& foe);

// The Queen's fall: her place is emptied, so that no area transition draws
// her marker again. The gate's opening is the world's (OpenGate).
void QueenFalls();

// The hero's area is shown: its enemies come out afresh, all at home with
// their hit points full; the beaten ones stay beaten, unless the run's foes
// come back (RunSettings::foesComeBack).
void BringOutEnemies();
// A placed enemy's hit points as it comes out: its kind's, by the run's
// difficulty and the kind's own numbers (battle_rules.h).
uint16_t PlacedFoeMaxHp(int kind);

// The herb place whose herb lies where the hero stands, untaken; -1 for none.
int HerbAtHero();
// Whether a herb lies untaken at the place in the hero's area.
bool HerbLiesHere(const HerbPlace& herb);
// The enemy that chases next: those out in the hero's area take turns, a
// resting one never; -1 when none can.
int NextChaser();
// After a battle the hero got away from: the foe goes home and stands still
// until the hero leaves its area; stepped on, it fights again, once he has
// stepped off it should its home be where he stands.
void FoeGoesHome(const Foe& foe);

// What a walk command, or an enemy's step, has led to.
enum class WalkEventKind : int8_t {
  Nothing,      // nothing that needs more than the step shown
  EnteredArea,  // the hero is leaving by step.exit: the transition takes him across
  MetFoe,       // the hero and `foe` stand together: the battle comes next
  QuitAsked,
  PauseAsked,
  HelpAsked,
  LookAsked,
  LogAsked,  // the message log
  Waited,    // the hero stands still for a turn (the chase by turns)
};

// What became of a herb where the hero stepped.
enum class HerbFind : int8_t { None, Taken, HandsFull };

struct WalkEvent {
  WalkEventKind kind;
  HeroStep step;  // the hero's step; result Blocked when he did not move
  Foe foe;
  HerbFind herb;  // a herb where he now stands: picked up, or left as his hands are full
};

// The event of a turn that led to nothing.
WalkEvent NoWalkEvent();
// Plays a walk command: the hero's step by the step rule (StepHero), then
// the herb he picks up (up to kMostHerbsCarried) and the foe he meets where
// he now stands; or the question asked. Draws nothing.
WalkEvent PlayWalkCommand(const WalkCommand& command);
// The event of the hero standing where he is: MetFoe when a foe is there,
// else Nothing.
WalkEvent MeetingAtHero();

// An enemy's step, for the view.
struct EnemyStep {
  bool moved;
  uint16_t fromX, fromY;
};
// One step of the enemy toward the hero in `key`'s direction, or in
// `fallbackKey`'s when that is refused (0: none), by the pursuit's rule.
EnemyStep StepTowardHero(EnemyRecord& walker, int key, int fallbackKey);

// The pursuit rule goes straight for the hero and can leave an enemy against
// a wall (water, a building) for good. After a chase that ran to its end,
// from where the enemy stood at its start: one the rule has left where it
// stood, or sent back where it stood a chase before, for kStuckChases chases
// in a row walks around instead (enemy.detouring).
constexpr int kStuckChases = 3;
void NoteChase(PlacedEnemy& enemy, uint16_t startX, uint16_t startY);
// One step of the way around for a detouring enemy: along a shortest way to
// the hero, whose end comes once it is no longer than the straight way (the
// pursuit can take over), or when no way leads to the hero.
EnemyStep DetourTowardHero(PlacedEnemy& enemy);
// The chase by turns: one step of the enemy for one of the hero's, the first
// of the pursuit's phases (or of the way around), noted as a chase.
EnemyStep StepOnceTowardHero(PlacedEnemy& enemy);
