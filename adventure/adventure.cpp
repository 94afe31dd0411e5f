// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's run and its turn: start-up with the world's save; the loop
// that reads each key, decodes it, plays it through the walking rules and
// shows what they answer, and lets the enemies of the hero's area chase him
// (around walls when they must) with waits of its own; the events that
// follow (a new area, a foe met, a quit, the pause or the help asked for);
// the battles, played through the battle rules; and what follows a battle.
#include "adventure/adventure.h"

#include <cstdio>

#include "adventure/adventure_battle.h"
#include "adventure/adventure_rules.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_screens.h"
#include "adventure/adventure_state.h"
#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "adventure/announcements.h"
#include "adventure/battle_rules.h"
#include "adventure/enemy_placements.h"
#include "adventure/scroll_frames.h"
#include "adventure/walk_commands.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/shown_text.h"
#include "effects/curtains.h"
#include "exploration/area_transitions.h"
#include "exploration/hero_movement.h"
#include "pursuit/enemy_pursuit.h"
#include "world/boss_markers.h"
#include "world/map_files.h"
#include "world/world_grid.h"

namespace {

enum class Outcome { GoOn, Restart, Quit, Ended };

// ---------------------------------------------------------------------------
// The run and its save
// ---------------------------------------------------------------------------
//
// The world's folder is never written: the run is saved whole (the hero, his
// place, the fallen bosses and the gate) in the user's state folder, after
// every won battle, when the player stops and at the ending. The last save,
// or the run's start, is also kept in memory: a defeat goes back to it.

// Where this world's save lives; found once when the adventure starts.
SavePlace gSavePlace;

void CaptureRun(RunRecord& run) {
  run = RunRecord{};
  run.hero = gHero;
  run.queenFallen = gAdventure.bossFallen[0];
  run.kingFallen = gAdventure.bossFallen[1];
  run.gateOpen = !gGateSealed;
}

void OpenTheGate() {
  gGateSealed = false;
  OpenGate();
}

// Puts a run's record into the world just loaded: the hero where he stood,
// his hit points full; the fallen bosses gone and the gate as it was.
void ApplyRun(const RunRecord& run) {
  gHero = run.hero;
  gHero.hp = 0;
  HealFully();
  if (run.queenFallen) QueenFalls();
  gAdventure.bossFallen[1] = run.kingFallen;
  if (run.gateOpen) OpenTheGate();
}

// Whether the run's hero stands on free cells of this world, the gate's
// block counting as free once the gate is open.
bool RunFitsWorld(const RunRecord& run) {
  const auto free = [&run](int x, int y) {
    const auto area = static_cast<int16_t>(run.hero.area);
    if (IsFreeAreaCell(area, x, y)) return true;
    const Placement& gate = gGatePlacement;
    return run.gateOpen && gate.area == area && y < kGateRows && x >= gate.x - 1 &&
           x < gate.x - 1 + kGateColumns;
  };
  return free(run.hero.x, run.hero.y) && free(run.hero.x + 1, run.hero.y);
}

// One line on standard error, after the game, for a save that failed: the
// file and the system's reason. The screen says only that it failed.
void NoteSaveFailure(const char* reason) {
  char note[(kSavePathSize + kFileErrorSize) * kEscapedByteSize + 48];
  FormSaveFailureNote(gSavePlace.known ? gSavePlace.file : "", reason, note, sizeof note);
  LeaveErrorNote(note);
}

// Saves the run as it stands; it is also where a defeat goes back to, saved
// or not.
bool SaveProgress() {
  CaptureRun(gAdventure.restartPoint);
  if (gAdventure.savesOff) return false;
  char reason[kFileErrorSize];
  if (SaveRun(gSavePlace, gAdventure.restartPoint, reason)) return true;
  NoteSaveFailure(reason);
  return false;
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

// A file the adventure cannot do without is missing: say which folder, on the
// screen and after it, and wait for a key.
void ReportMissing(const char* folder) {
  TextLine line;
  ClearText(line);
  AddFormatted(line, Texts().missingData, {folder});
  FetchConsoleHandle();
  DrawField(0, 0, kViewWidth, line.bytes);
  DrawField(0, 1, kViewWidth, Texts().waitKey);
  Announce(line.bytes);
  Announce(Texts().waitKey);
  LeaveFarewellText(line.bytes);
  LeaveFarewellText("\n");
  NextKey();
}

// Loads the world afresh (the map with its gate shut, the world's hero, the
// enemies and abilities) and puts the run in it: the one given, else the
// world's new game. What the adventure keeps across runs stays.
bool StartRun(const RunRecord* run) {
  const RunRecord restartPoint = gAdventure.restartPoint;
  const bool savesOff = gAdventure.savesOff;
  ResetAdventure();
  ResetAdventureView();
  gAdventure.restartPoint = restartPoint;
  gAdventure.savesOff = savesOff;
  // The gate opens when the Queen falls, not when her area is entered.
  gGateSealed = true;
  LoadMap(kFirstMap);
  if (LoadHeroStatus() == 0) {
    ReportMissing("Hero_Info");
    return false;
  }
  if (LoadEnemyTemplates() == 0) {
    ReportMissing("Enemy_Info");
    return false;
  }
  if (LoadAbilities() == 0) {
    ReportMissing("Abilities");
    return false;
  }
  gHero.area = kStartArea;
  HealFully();
  if (run != nullptr) ApplyRun(*run);
  for (int boss = 0; boss < kBossCount; ++boss) {
    gAdventure.bossHp[boss] = gEnemyTemplates[kQueen + boss].stats[kStatMaxHp];
  }
  PlaceEnemies();
  ShowMessage(Texts().start);
  return true;
}

// One line on standard error, after the game, for a save the adventure
// refused: the file, what is wrong with it and what became of it.
void NoteRefusal(const SaveRefusal& refusal, const char* aside) {
  char note[(kSavePathSize * 2 + sizeof refusal.detail) * kEscapedByteSize + 64];
  FormRefusalNote(refusal, gSavePlace.file, aside, note, sizeof note);
  LeaveErrorNote(note);
}

// The first run: the world's save, when there is one, is offered to be
// continued on the title; one that cannot be played is set aside and said
// so. Answers whether to play on.
enum class Opening { Play, Quit, Ended, Missing };

Opening OpenAdventure() {
  FindSavePlace(gSavePlace);
  RemoveSaveLeftovers(gSavePlace);
  if (!StartRun(nullptr)) return Opening::Missing;
  CaptureRun(gAdventure.restartPoint);

  RunRecord saved;
  SaveRefusal refusal;
  SaveLoad load = LoadRun(gSavePlace, saved, refusal);
  if (load == SaveLoad::Loaded && !RunFitsWorld(saved)) {
    load = SaveLoad::Refused;
    refusal = SaveRefusal{SaveProblem::DoesNotFit, 0, "the hero would stand on a wall"};
  }
  if (load == SaveLoad::None) return Opening::Play;

  TitleInfo title{};
  char aside[kSavePathSize];
  if (load == SaveLoad::Refused) {
    title.problem = refusal.problem;
    title.setAside = SetSaveAside(gSavePlace, aside);
    title.file = title.setAside ? aside : gSavePlace.file;
    gAdventure.savesOff = !title.setAside;
    NoteRefusal(refusal, title.setAside ? aside : nullptr);
  } else {
    title.saved = &saved;
    title.ended = saved.kingFallen;
  }
  switch (ShowTitle(title)) {
    case TitleChoice::Continue:
      if (!StartRun(&saved)) return Opening::Missing;
      gAdventure.restartPoint = saved;
      return Opening::Play;
    case TitleChoice::NewGame:
      return Opening::Play;
    case TitleChoice::Quit:
      return Opening::Quit;
    case TitleChoice::Ended:
      break;
  }
  return Opening::Ended;
}

// ---------------------------------------------------------------------------
// The turn
// ---------------------------------------------------------------------------
//
// A key goes one way: from the device's queue to the decoder, its command to
// the walking rules, what they answer to the view. A code after a prefix is
// read in the prefix's light, so the loop keeps the last code's prefix.

// One key code's turn while walking.
WalkEvent TakeTurn(int code, int& prefix) {
  const WalkCommand command = DecodeWalkKey(prefix, code);
  prefix = command.kind == WalkCommandKind::Prefix ? code : kNoPrefix;
  const WalkEvent event = PlayWalkCommand(command);
  ShowHeroStep(event.step);
  if (event.kind == WalkEventKind::EnteredArea) EnterArea(event.step.exit, DrawScrollFrame);
  return event;
}

// The new area shown: its enemies out, the whole picture drawn again, which
// also clears what a chase went on drawing as the hero left.
void ShowNewArea() {
  BringOutEnemies();
  AnnounceArea();
  AnnounceEnemyCount();
  DrawView();
}

// ---------------------------------------------------------------------------
// The chase
// ---------------------------------------------------------------------------
//
// The enemies of the hero's area chase him by the pursuit's rule, at its
// pace, while the keys go on being served; the chase ends at once when a key
// brings an event (a foe met, an area entered, a question asked), so the keys
// typed after it stay in the device's queue for whatever comes next, and when
// the screen stops showing the game: time then stands still until a key.

// The pursuit's wait before each step, one code served per pass at most.
WalkEvent ChaseWait(int& prefix) {
  for (int pass = 0; pass < kPursuitWaitPasses; ++pass) {
    if (!ScreenFitsGame()) {
      gAdventure.awake = false;
      break;
    }
    if (KeyWaiting()) {
      const WalkEvent event = TakeTurn(ReadKey(), prefix);
      if (event.kind != WalkEventKind::Nothing) return event;
    }
    SleepMilliseconds(kPursuitPassMs);
  }
  return NoWalkEvent();
}

bool ChaseGoesOn(const WalkEvent& event) {
  return event.kind == WalkEventKind::Nothing && gAdventure.awake;
}

// An enemy walks around what stops it: up to two steps, each after a wait.
WalkEvent Detour(PlacedEnemy& enemy, int& prefix) {
  constexpr int kStepsPerChase = 2;
  WalkEvent event = NoWalkEvent();
  for (int step = 0; step < kStepsPerChase && enemy.detouring; ++step) {
    event = ChaseWait(prefix);
    if (!ChaseGoesOn(event)) return event;
    ShowEnemyStep(enemy.walker, DetourTowardHero(enemy));
    event = MeetingAtHero();
    if (event.kind != WalkEventKind::Nothing) return event;  // met: the battle comes first
  }
  return event;
}

// One enemy's turn to chase: the pursuit's phases, each after its wait.
WalkEvent Chase(PlacedEnemy& enemy, int& prefix) {
  if (enemy.detouring) return Detour(enemy, prefix);
  EnemyRecord& walker = enemy.walker;
  const uint16_t x = walker.x;
  const uint16_t y = walker.y;
  const PursuitPlan plan = PlanPursuit(walker);
  for (int i = 0; i < plan.count; ++i) {
    WalkEvent event = ChaseWait(prefix);
    if (!ChaseGoesOn(event)) return event;
    const PursuitPhase& phase = plan.phases[i];
    ShowEnemyStep(walker, StepTowardHero(walker, phase.key, phase.fallbackKey));
    event = MeetingAtHero();
    if (event.kind != WalkEventKind::Nothing) return event;
  }
  NoteChase(enemy, x, y);
  return NoWalkEvent();
}

// ---------------------------------------------------------------------------
// Battles
// ---------------------------------------------------------------------------

enum class BattleOutcome { Won, Escaped, Lost, InputEnded };

// The battle screen over the closed curtain, and the fight turn by turn with
// the battle rules, the player choosing each command and the screen showing
// what they signal. On a win the award, the level-ups and the healing are
// done and shown. Every status effect has ended when it returns; the curtain
// is still closed.
BattleOutcome PlayBattle(const Foe& foe) {
  ShowBattleScreen(foe);
  BattleState battle;
  BeginBattle(battle, foe.kind, FoeHp(foe), &kBattleScreenListener);
  for (;;) {
    const BattleAction action = ChooseAction();
    if (action.ended) {
      AbandonBattle(battle);
      return BattleOutcome::InputEnded;
    }
    switch (PlayTurn(battle, action.command, action.ability)) {
      case TurnOutcome::Refused:
      case TurnOutcome::GoesOn:
        break;
      case TurnOutcome::Won:
        AwardVictory(battle);
        return BattleOutcome::Won;
      case TurnOutcome::Escaped:
        return BattleOutcome::Escaped;
      case TurnOutcome::Lost:
        return BattleOutcome::Lost;
    }
  }
}

// ---------------------------------------------------------------------------
// After a battle
// ---------------------------------------------------------------------------

void BackToTheArea() {
  OpenCurtain();
  DrawView();
}

Outcome GameOver() {
  switch (AskStartAgain()) {
    case Choice::Yes:
      OpenCurtain();
      return Outcome::Restart;
    case Choice::No:
      return Outcome::Quit;
    default:
      return Outcome::Ended;
  }
}

Outcome Fight(const Foe& foe) {
  switch (PlayBattle(foe)) {
    case BattleOutcome::InputEnded:
      return Outcome::Ended;
    case BattleOutcome::Lost:
      return GameOver();
    case BattleOutcome::Escaped:
      FoeGoesHome(foe);
      ShowMessage(Texts().escaped);
      BackToTheArea();
      return Outcome::GoOn;
    case BattleOutcome::Won:
      break;
  }
  if (foe.kind == kKing) {
    gAdventure.bossFallen[1] = true;
    ShowEnding(foe, SaveProgress());
    return Outcome::Quit;
  }
  TextLine line;
  ClearText(line);
  if (foe.kind == kQueen) {
    QueenFalls();
    OpenTheGate();
    AddText(line, Texts().gateOpened);
    AddText(line, " ");
  } else {
    gAdventure.enemies[foe.placed].defeated = true;
  }
  AddText(line, SaveProgress() ? Texts().saved : Texts().saveFailed);
  ShowMessage(line.bytes);
  BackToTheArea();
  return Outcome::GoOn;
}

Outcome Unless(Choice choice, Outcome outcome) {
  if (choice == Choice::Yes) return outcome;
  return choice == Choice::Ended ? Outcome::Ended : Outcome::GoOn;
}

// Quitting saves first; when the save fails the player may still quit
// without it, or play on.
Outcome AskQuit() {
  const Choice quit = AskYesNo(Texts().quitAsk);
  if (quit != Choice::Yes) return Unless(quit, Outcome::Quit);
  if (SaveProgress()) return Outcome::Quit;
  ShowMessage(Texts().saveFailed);
  return Unless(AskYesNo(Texts().quitUnsaved), Outcome::Quit);
}

// The pause: nothing moves until a key, which does nothing else.
Outcome PauseUntilAKey() {
  DrawField(0, kMessageRow, kViewWidth, Texts().paused);
  DrawHelp(Texts().pausedHelp);
  Announce(Texts().paused);
  Announce(Texts().pausedHelp);
  const bool ended = ReadMenuKey() == MenuKey::Ended;
  DrawField(0, kMessageRow, kViewWidth, gAdventureView.message);
  DrawHelp(Texts().walkHelp);
  return ended ? Outcome::Ended : Outcome::GoOn;
}

Outcome ShowHelpUntilAKey() {
  const bool ended =
      !ShowHelp(gAdventure.savesOff || !gSavePlace.known ? nullptr : gSavePlace.file);
  DrawView();
  return ended ? Outcome::Ended : Outcome::GoOn;
}

// No battle begins while the screen is too small to show it: it waits until
// the screen fits again and a key can be read, which stays for the battle.
bool WaitForTheScreen() {
  while (!ScreenFitsGame()) {
    if (!WaitForKey()) return false;
  }
  return true;
}

// What an event leaves to do: a new area shown (where a foe may stand), a
// battle, a question, the pause, the help.
Outcome Resolve(WalkEvent event) {
  if (event.kind == WalkEventKind::EnteredArea) {
    ShowNewArea();
    event = MeetingAtHero();
  }
  switch (event.kind) {
    case WalkEventKind::MetFoe:
      if (!WaitForTheScreen()) return Outcome::Ended;
      return Fight(event.foe);
    case WalkEventKind::QuitAsked:
      return AskQuit();
    case WalkEventKind::PauseAsked:
      return PauseUntilAKey();
    case WalkEventKind::HelpAsked:
      return ShowHelpUntilAKey();
    case WalkEventKind::LookAsked:
      AnnounceSurroundings();  // for a screen reader: nothing is drawn
      return Outcome::GoOn;
    default:
      return Outcome::GoOn;
  }
}

// The loop of one run: a chase when an enemy of the hero's area can chase
// (its waits serve the keys), else a wait for a key; then what either led
// to. Enemies wait for the player's first key after the area is shown, and
// again for a key whenever the screen is too small to show the game.
Outcome PlayRun() {
  AdventureState& a = gAdventure;
  int prefix = kNoPrefix;
  ShowNewArea();
  WalkEvent event = MeetingAtHero();
  for (;;) {
    // After a battle another foe may stand where the hero does.
    while (event.kind != WalkEventKind::Nothing) {
      const Outcome outcome = Resolve(event);
      if (outcome != Outcome::GoOn) return outcome;
      prefix = kNoPrefix;  // whatever came meanwhile read the keys its own way
      event = MeetingAtHero();
    }
    if (!ScreenFitsGame()) a.awake = false;
    if (const int chaser = a.awake ? NextChaser() : -1; chaser >= 0) {
      event = Chase(a.enemies[chaser], prefix);
    } else {
      const int code = NextKey();
      if (code < 0) return Outcome::Ended;
      a.awake = true;
      event = TakeTurn(code, prefix);
    }
    // A new area is drawn whole once it is shown instead.
    if (event.kind != WalkEventKind::EnteredArea) DrawActors();
  }
}

}  // namespace

int RunAdventure() {
  RequireScreenSize(kAdventureColumns, kAdventureRows);
  int status = 0;
  Opening opening = OpenAdventure();
  // A defeat starts again from the last save, or from the run's start.
  while (opening == Opening::Play && PlayRun() == Outcome::Restart) {
    const RunRecord restartPoint = gAdventure.restartPoint;
    if (!StartRun(&restartPoint)) opening = Opening::Missing;
  }
  if (opening == Opening::Missing) status = kMissingDataStatus;
  gGateSealed = false;
  return status;
}
