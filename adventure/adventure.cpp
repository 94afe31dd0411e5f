// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's run and its turn: start-up with the world's save and the
// title; the loop that reads each key, decodes it, plays it through the
// walking rules and shows what they answer, and lets the enemies of the
// hero's area chase him (around walls when they must), in time with waits of
// its own or a step for each of his; the events that follow (a new area, a
// herb, a foe met, a quit, the pause, the help or the messages asked for);
// the battles, played through the battle rules; and what follows a battle,
// the ending and its records among them.
#include "adventure/adventure.h"

#include <cstdio>
#include <cstring>

#include "adventure/adventure_battle.h"
#include "adventure/adventure_rules.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_screens.h"
#include "adventure/adventure_state.h"
#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "adventure/announcements.h"
#include "adventure/battle_rules.h"
#include "adventure/best_runs.h"
#include "adventure/enemy_placements.h"
#include "adventure/run_chance.h"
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
// place, the fallen bosses and the gate, the beaten foes and the herbs, the
// run's settings and tally) in the user's state folder, after every won
// battle and every defeat, when the player stops and at the ending. The last
// save, or the run's start, is also kept in memory: a defeat goes back to it.

// Where this world's save lives; found once when the adventure starts.
SavePlace gSavePlace;

// The time played counts up to now.
void CountTime() {
  const int64_t now = WallClockSeconds();
  if (now > gAdventure.clockMark) {
    const int64_t total = gAdventure.tally.seconds + (now - gAdventure.clockMark);
    gAdventure.tally.seconds = static_cast<uint32_t>(total < UINT32_MAX ? total : UINT32_MAX);
  }
  gAdventure.clockMark = now;
}

void CaptureRun(RunRecord& run) {
  CountTime();
  const AdventureState& a = gAdventure;
  run = RunRecord{};
  run.hero = gHero;
  run.queenFallen = a.bossFallen[0];
  run.kingFallen = a.bossFallen[1];
  run.gateOpen = !gGateSealed;
  run.settings = a.settings;
  run.tally = a.tally;
  for (int i = 0; i < a.enemyCount; ++i) {
    if (a.enemies[i].defeated && !a.settings.foesComeBack) run.beaten |= 1u << i;
  }
  for (int i = 0; i < a.herbPlaceCount; ++i) {
    if (a.herbPlaces[i].taken) run.herbsTaken |= 1u << i;
  }
  run.herbs = a.herbs;
  run.chance = a.chance;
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

// The beaten foes, the herbs picked up and carried, the tally and the
// chance of a run put into the placements just made.
void ApplyProgress(const RunRecord& run) {
  AdventureState& a = gAdventure;
  for (int i = 0; i < a.enemyCount; ++i) {
    a.enemies[i].defeated = !a.settings.foesComeBack && (run.beaten & (1u << i)) != 0;
  }
  for (int i = 0; i < a.herbPlaceCount; ++i) {
    a.herbPlaces[i].taken = (run.herbsTaken & (1u << i)) != 0;
  }
  a.herbs = run.herbs;
  a.tally = run.tally;
  a.chance = run.chance;
}

// Loads the world afresh (the map with its gate shut, the world's hero, the
// enemies and abilities) and puts the run in it: the one given, else the
// world's new game with the settings given. What the adventure keeps across
// runs stays, the run's messages with it.
bool StartRun(const RunRecord* run, const RunSettings& settings) {
  const RunRecord restartPoint = gAdventure.restartPoint;
  const bool savesOff = gAdventure.savesOff;
  AdventureView view = gAdventureView;
  ResetAdventure();
  ResetAdventureView();
  gAdventure.restartPoint = restartPoint;
  gAdventure.savesOff = savesOff;
  std::memcpy(gAdventureView.remembered, view.remembered, sizeof view.remembered);
  gAdventureView.rememberedFirst = view.rememberedFirst;
  gAdventureView.rememberedCount = view.rememberedCount;
  gAdventureView.lastAbility = view.lastAbility;
  gAdventure.settings = run != nullptr ? run->settings : settings;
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
    gAdventure.bossHp[boss] =
        FoeMaxHp(gEnemyTemplates[kQueen + boss], kQueen + boss, gAdventure.settings.difficulty);
  }
  PlaceEnemies();
  VaryPlacements(gAdventure.settings.seed);
  if (run != nullptr) {
    ApplyProgress(*run);
  } else {
    gAdventure.chance = ChanceStart(gAdventure.settings.seed, kChanceChoices);
  }
  gAdventure.clockMark = WallClockSeconds();
  ShowMessage(gAdventure.bossFallen[0] ? Texts().startGateOpen : Texts().start);
  return true;
}

// One line on standard error, after the game, for a save the adventure
// refused: the file, what is wrong with it and what became of it.
void NoteRefusal(const SaveRefusal& refusal, const char* aside) {
  char note[(kSavePathSize * 2 + sizeof refusal.detail) * kEscapedByteSize + 64];
  FormRefusalNote(refusal, gSavePlace.file, aside, note, sizeof note);
  LeaveErrorNote(note);
}

// The first run: the title offers the world's save, when there is one, to
// be continued, and a new game with its difficulty, each with the chase; one
// that cannot be played is set aside and said so. Answers whether to play on.
enum class Opening { Play, Quit, Ended, Missing };

// The world's best runs, read when the adventure starts.
BestRuns gBestRuns;

Opening OpenAdventure(const AdventureOptions& options) {
  FindSavePlace(gSavePlace);
  RemoveSaveLeftovers(gSavePlace);
  RunSettings settings{options.seed, Difficulty::Normal, options.chase, false};
  if (!options.seedGiven) {
    const char* salt = gSavePlace.known ? gSavePlace.file : "";
    uint64_t hash = 1469598103934665603ull;
    for (const char* c = salt; *c != '\0'; ++c)
      hash = (hash ^ static_cast<uint8_t>(*c)) * 1099511628211ull;
    settings.seed = DrawSeed(WallClockSeconds(), hash);
  }
  if (!StartRun(nullptr, settings)) return Opening::Missing;
  gBestRuns = LoadBestRuns(gSavePlace);

  RunRecord saved;
  SaveRefusal refusal;
  SaveLoad load = LoadRun(gSavePlace, saved, refusal);
  if (load == SaveLoad::Loaded && !RunFitsWorld(saved)) {
    load = SaveLoad::Refused;
    refusal = SaveRefusal{SaveProblem::DoesNotFit, 0, "the hero would stand on a wall"};
  }

  TitleInfo title{};
  title.newSeed = settings.seed;
  title.best = &gBestRuns;
  char aside[kSavePathSize];
  if (load == SaveLoad::Refused) {
    title.problem = refusal.problem;
    title.setAside = SetSaveAside(gSavePlace, aside);
    title.file = title.setAside ? aside : gSavePlace.file;
    gAdventure.savesOff = !title.setAside;
    NoteRefusal(refusal, title.setAside ? aside : nullptr);
  } else if (load == SaveLoad::Loaded) {
    title.saved = &saved;
    title.ended = saved.kingFallen;
    // The title starts on the saved run's chase, unless the command line
    // names one.
    if (!options.chaseGiven) settings.chase = saved.settings.chase;
  }
  const TitleChoice choice = ShowTitle(title, settings);
  ForgetMessages();
  switch (choice) {
    case TitleChoice::Continue:
      saved.settings.chase = settings.chase;
      if (!StartRun(&saved, settings)) return Opening::Missing;
      gAdventure.restartPoint = saved;
      return Opening::Play;
    case TitleChoice::NewGame:
      if (!StartRun(nullptr, settings)) return Opening::Missing;
      CaptureRun(gAdventure.restartPoint);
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

// What became of a herb where the hero stepped, on the message row.
void ShowHerbFind(HerbFind find) {
  if (find == HerbFind::None) return;
  TextLine line;
  ClearText(line);
  if (find == HerbFind::Taken) {
    AddFormatted(line, Texts().herbTaken,
                 {Number(gAdventure.herbs).digits, Number(kMostHerbsCarried).digits});
  } else {
    AddFormatted(line, Texts().herbsFull, {Number(kMostHerbsCarried).digits});
  }
  ShowMessage(line.bytes);
}

// One key code's turn while walking.
WalkEvent TakeTurn(int code, int& prefix) {
  const WalkCommand command = DecodeWalkKey(prefix, code);
  prefix = command.kind == WalkCommandKind::Prefix ? code : kNoPrefix;
  const WalkEvent event = PlayWalkCommand(command);
  ShowHeroStep(event.step);
  ShowHerbFind(event.herb);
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
    ShowEnemyStep(DetourTowardHero(enemy));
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
    ShowEnemyStep(StepTowardHero(walker, phase.key, phase.fallbackKey));
    event = MeetingAtHero();
    if (event.kind != WalkEventKind::Nothing) return event;
  }
  NoteChase(enemy, x, y);
  return NoWalkEvent();
}

// The chase by turns: after the hero's step (or his wait) every enemy out in
// his area that can chase takes one step, in their order, until one meets
// him.
WalkEvent ChaseByTurns() {
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    PlacedEnemy& enemy = gAdventure.enemies[i];
    if (!IsOut(enemy) || enemy.resting) continue;
    ShowEnemyStep(StepOnceTowardHero(enemy));
    const WalkEvent event = MeetingAtHero();
    if (event.kind != WalkEventKind::Nothing) return event;
  }
  return NoWalkEvent();
}

// Whether a turn's event is a turn the enemies answer in the chase by
// turns: a step within the area, or a wait.
bool HeroTookATurn(const WalkEvent& event) {
  if (event.kind == WalkEventKind::Waited) return true;
  return event.kind == WalkEventKind::Nothing && event.step.result != MoveResult::Blocked &&
         event.step.exit == AreaExit::None;
}

// ---------------------------------------------------------------------------
// Battles
// ---------------------------------------------------------------------------

enum class BattleOutcome { Won, Escaped, Lost, InputEnded };

// The battle screen over the closed curtain, and the fight turn by turn with
// the battle rules, the player choosing each command and the screen showing
// what they signal. On a win the award, the level-ups and the healing are
// done and shown; the herbs the battle used count in the run's tally, unless
// it was lost (the run goes back to before it). Every status effect has
// ended when it returns; the curtain is still closed.
BattleOutcome PlayBattle(const Foe& foe) {
  ShowBattleScreen(foe);
  BattleState battle;
  const BattleSetup setup{gAdventure.settings.difficulty, &gAdventure.chance, &gAdventure.herbs};
  BeginBattle(battle, foe.kind, FoeHp(foe), &kBattleScreenListener, &setup);
  for (;;) {
    const BattleAction action = ChooseAction();
    if (action.ended) {
      AbandonBattle(battle);
      return BattleOutcome::InputEnded;
    }
    const TurnOutcome outcome = PlayTurn(battle, action.command, action.ability);
    if (outcome == TurnOutcome::Won || outcome == TurnOutcome::Escaped) {
      gAdventure.tally.herbsUsed =
          static_cast<uint16_t>(gAdventure.tally.herbsUsed + battle.herbsUsed);
    }
    switch (outcome) {
      case TurnOutcome::Refused:
      case TurnOutcome::GoesOn:
        break;
      case TurnOutcome::Won:
        ++gAdventure.tally.won;
        AwardVictory(battle);
        return BattleOutcome::Won;
      case TurnOutcome::Escaped:
        ++gAdventure.tally.fled;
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

// A defeat goes back to the last save (or the run's start), whose time
// played and defeats it brings up to now and saves at once, whether the
// player tries again or not.
Outcome GameOver() {
  CountTime();
  RunRecord& back = gAdventure.restartPoint;
  back.tally.seconds = gAdventure.tally.seconds;
  back.tally.defeats = static_cast<uint16_t>(gAdventure.tally.defeats + 1);
  char reason[kFileErrorSize];
  if (!gAdventure.savesOff && !SaveRun(gSavePlace, back, reason)) NoteSaveFailure(reason);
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
    const bool saved = SaveProgress();
    const RunRecord& ended = gAdventure.restartPoint;
    const NewBests bests = RecordEndedRun(gBestRuns, ended);
    char reason[kFileErrorSize];
    if ((bests.fastest || bests.fewestDefeats) && !gAdventure.savesOff &&
        !SaveBestRuns(gSavePlace, gBestRuns, reason)) {
      NoteSaveFailure(reason);
    }
    ShowEnding(foe, ended, bests, saved);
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
  DrawHelp(WalkHelp());
  return ended ? Outcome::Ended : Outcome::GoOn;
}

Outcome ShowLogUntilDone() {
  const bool ended = !ShowMessageLog();
  DrawView();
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
    case WalkEventKind::LogAsked:
      return ShowLogUntilDone();
    case WalkEventKind::LookAsked:
      AnnounceSurroundings();  // for a screen reader: nothing is drawn
      return Outcome::GoOn;
    default:
      return Outcome::GoOn;
  }
}

// The loop of one run: in the chase in time, a chase when an enemy of the
// hero's area can chase (its waits serve the keys), else a wait for a key;
// in the chase by turns, a key, then a step of every enemy for the hero's;
// then what either led to. Enemies wait for the player's first key after the
// area is shown, and again for a key whenever the screen is too small to
// show the game.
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
    const bool inTime = a.settings.chase == ChaseMode::Time;
    if (const int chaser = a.awake && inTime ? NextChaser() : -1; chaser >= 0) {
      event = Chase(a.enemies[chaser], prefix);
    } else {
      const int code = NextKey();
      if (code < 0) return Outcome::Ended;
      a.awake = true;
      event = TakeTurn(code, prefix);
      if (!inTime && HeroTookATurn(event)) event = ChaseByTurns();
    }
    // A new area is drawn whole once it is shown instead.
    if (event.kind != WalkEventKind::EnteredArea) DrawActors();
  }
}

}  // namespace

int RunAdventure(const AdventureOptions& options) {
  RequireScreenSize(kAdventureColumns, kAdventureRows);
  int status = 0;
  Opening opening = OpenAdventure(options);
  // A defeat starts again from the last save, or from the run's start.
  while (opening == Opening::Play && PlayRun() == Outcome::Restart) {
    const RunRecord restartPoint = gAdventure.restartPoint;
    if (!StartRun(&restartPoint, restartPoint.settings)) opening = Opening::Missing;
  }
  if (opening == Opening::Missing) status = kMissingDataStatus;
  gGateSealed = false;
  return status;
}
