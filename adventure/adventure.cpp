// The adventure's run: start-up with the world's save, the loop that serves
// the keys and lets the enemies of the hero's area chase him (around walls
// when they must), the events that follow a step (a new area, a foe met, a
// quit, the pause or the help asked for), and what follows a battle.
#include "adventure/adventure.h"

#include <cstdio>

#include "adventure/adventure_battle.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_screens.h"
#include "adventure/adventure_state.h"
#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "adventure/announcements.h"
#include "adventure/enemy_detour.h"
#include "adventure/enemy_placements.h"
#include "adventure/scroll_frames.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/shown_text.h"
#include "effects/curtains.h"
#include "exploration/hero_movement.h"
#include "pursuit/enemy_pursuit.h"
#include "world/boss_markers.h"
#include "world/map_files.h"
#include "world/world_grid.h"

namespace {

enum class Outcome { GoOn, Restart, Quit, Ended };

// ---------------------------------------------------------------------------
// Foes and keys
// ---------------------------------------------------------------------------

// The foe the hero stands on: an enemy out in his area (one resting where
// he got away from it only once he has stepped off it), or the marker of an
// unbeaten boss there.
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
    if (BossStandsHere(boss) && Overlaps(place.x - 1, place.y - 1, gHero.x, gHero.y)) {
      return Foe{static_cast<int16_t>(kQueen + boss), -1};
    }
  }
  return Foe{kNoFoe, -1};
}

// Notes the resting enemies the hero has stepped off since he got away.
void NoteStepsOff() {
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    PlacedEnemy& enemy = gAdventure.enemies[i];
    if (enemy.heroOnIt && !Overlaps(enemy.walker.x, enemy.walker.y, gHero.x, gHero.y)) {
      enemy.heroOnIt = false;
    }
  }
}

bool IsQuitKey(int code) { return code == 'q' || code == 'Q' || code == kKeyEscape; }
// Space, or a small p: the capital P is the Down arrow's code.
bool IsPauseKey(int code) { return code == ' ' || code == 'p'; }

// Sees every code before the hero moves, from this loop and from a chase's
// waits alike. While the mode has something to catch up with (a foe met, an
// area entered, a question to ask, a pause or the help) codes are held back
// for it; a code after a prefix is the second half of a key and only moves,
// but for F1; the quit, pause and help keys are served once the hero's move
// or the chase is over.
bool AdventureKeyFilter(int code) {
  AdventureState& a = gAdventure;
  NoteStepsOff();
  if (a.pending.kind != kNoFoe || a.quitRequested || a.pauseRequested || a.helpRequested ||
      a.lookRequested || static_cast<int16_t>(gHero.area) != a.shownArea) {
    HoldKey(code);
    return true;
  }
  const Foe foe = FoeAtHero();
  if (foe.kind != kNoFoe) {
    a.pending = foe;
    HoldKey(code);
    return true;
  }
  if (a.afterPrefix) {
    a.afterPrefix = false;
    a.helpRequested = a.prefix == kKeyPrefixFunction && code == kKeyF1;
    return a.helpRequested;
  }
  if (code == kKeyPrefixExtended || code == kKeyPrefixFunction) {
    a.afterPrefix = true;
    a.prefix = static_cast<int16_t>(code);
    return false;
  }
  if (IsQuitKey(code)) {
    a.quitRequested = true;
  } else if (IsPauseKey(code)) {
    a.pauseRequested = true;
  } else if (code == '?') {
    a.helpRequested = true;
  } else if (IsLookKey(code)) {
    a.lookRequested = true;
  } else {
    return false;
  }
  return true;
}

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

// The Queen's fall opens the gate; her place is emptied so that no area
// transition draws her marker again.
void QueenFalls() {
  gAdventure.bossFallen[0] = true;
  gQueenPlacement.area = 0;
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

// Saves the run as it stands; it is also where a defeat goes back to, saved
// or not.
bool SaveProgress() {
  CaptureRun(gAdventure.restartPoint);
  return !gAdventure.savesOff && SaveRun(gSavePlace, gAdventure.restartPoint);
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
// Areas and the chase
// ---------------------------------------------------------------------------

// Entering an area brings its enemies out afresh: the defeated ones back, all
// at home with their hit points full. The whole picture is drawn again, which
// also clears what a chase went on drawing after the hero left its area.
void EnterArea() {
  gAdventure.shownArea = static_cast<int16_t>(gHero.area);
  gAdventure.nextChaser = 0;
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    PlacedEnemy& enemy = gAdventure.enemies[i];
    if (enemy.area != gAdventure.shownArea) continue;
    enemy.defeated = false;
    enemy.resting = false;
    enemy.heroOnIt = false;
    enemy.stuckChases = 0;
    enemy.detouring = false;
    enemy.walker.x = enemy.lastX = enemy.homeX;
    enemy.walker.y = enemy.lastY = enemy.homeY;
    gHpPools[enemy.kind][enemy.slot] = gEnemyTemplates[enemy.kind].stats[kStatMaxHp];
  }
  AnnounceArea();
  AnnounceEnemyCount();
  DrawView();
}

// The enemies out in the hero's area take turns to chase him; -1 when none can.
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

// An enemy walks around what stops it: up to two steps along a shortest way
// to the hero, each after the pursuit's own wait. The way around ends once it
// is no longer than the straight way (the pursuit can take over), or when no
// way leads to the hero.
void Detour(PlacedEnemy& enemy) {
  constexpr int kStepsPerChase = 2;
  for (int step = 0; step < kStepsPerChase && enemy.detouring; ++step) {
    PursuitWait();
    if (static_cast<int16_t>(gHero.area) != enemy.area) return;  // he left meanwhile
    const DetourStep way = FindDetourStep(enemy.walker, gHero.x, gHero.y);
    enemy.detouring = way.key != 0 && way.length > way.straight;
    switch (way.key) {
      case kKeyUp:
        StepEnemyUp(enemy.walker);
        break;
      case kKeyDown:
        StepEnemyDown(enemy.walker);
        break;
      case kKeyLeft:
        StepEnemyLeft(enemy.walker);
        break;
      case kKeyRight:
        StepEnemyRight(enemy.walker);
        break;
      default:
        break;
    }
    if (FoeAtHero().kind != kNoFoe) return;  // met: the battle comes first
  }
}

// One enemy's turn to chase. The pursuit rule goes straight for the hero
// and can leave an enemy against a wall (water, a building) for good: one it
// leaves where it stood, or sends back where it stood a chase before, for
// kStuckChases chases in a row walks around instead.
void Chase(PlacedEnemy& enemy) {
  constexpr int kStuckChases = 3;
  EnemyRecord& walker = enemy.walker;
  if (enemy.detouring) {
    Detour(enemy);
    return;
  }
  const uint16_t x = walker.x;
  const uint16_t y = walker.y;
  PursueHero(walker);
  const bool stuck =
      (walker.x == x && walker.y == y) || (walker.x == enemy.lastX && walker.y == enemy.lastY);
  enemy.lastX = x;
  enemy.lastY = y;
  enemy.stuckChases = static_cast<int16_t>(stuck ? enemy.stuckChases + 1 : 0);
  if (enemy.stuckChases >= kStuckChases) {
    enemy.stuckChases = 0;
    enemy.detouring = true;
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
  switch (RunBattle(foe)) {
    case BattleOutcome::InputEnded:
      return Outcome::Ended;
    case BattleOutcome::Lost:
      return GameOver();
    case BattleOutcome::Escaped: {
      // The foe goes home and stands still until the hero leaves its area;
      // stepped on, it fights again, once he has stepped off it should its
      // home be where he stands.
      PlacedEnemy& enemy = gAdventure.enemies[foe.placed];
      enemy.resting = true;
      enemy.walker.x = enemy.homeX;
      enemy.walker.y = enemy.homeY;
      enemy.heroOnIt = Overlaps(enemy.homeX, enemy.homeY, gHero.x, gHero.y);
      ShowMessage(Texts().escaped);
      BackToTheArea();
      return Outcome::GoOn;
    }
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

// Quitting saves first; when the save fails the player may still quit
// without it, or play on.
Outcome AskQuit() {
  if (!AskYesNo(Texts().quitAsk)) return gAdventure.inputEnded ? Outcome::Ended : Outcome::GoOn;
  if (SaveProgress()) return Outcome::Quit;
  ShowMessage(Texts().saveFailed);
  if (AskYesNo(Texts().quitUnsaved)) return Outcome::Quit;
  return gAdventure.inputEnded ? Outcome::Ended : Outcome::GoOn;
}

// The pause: nothing moves until a key, which does nothing else.
Outcome PauseUntilAKey() {
  DrawField(0, kMessageRow, kViewWidth, Texts().paused);
  DrawHelp(Texts().pausedHelp);
  Announce(Texts().paused);
  Announce(Texts().pausedHelp);
  const bool ended = ReadMenuKey() == MenuKey::Ended;
  DrawField(0, kMessageRow, kViewWidth, gAdventure.message);
  DrawHelp(Texts().walkHelp);
  return ended ? Outcome::Ended : Outcome::GoOn;
}

Outcome ShowHelpUntilAKey() {
  const bool ended =
      !ShowHelp(gAdventure.savesOff || !gSavePlace.known ? nullptr : gSavePlace.file);
  DrawView();
  return ended ? Outcome::Ended : Outcome::GoOn;
}

// No battle begins while the screen is too small to show it: keys typed
// until it fits again wait for the battle.
bool WaitForTheScreen() {
  while (!ScreenFitsGame()) {
    if (!WaitForKey()) return false;
    HoldKey(ReadKey());
  }
  return true;
}

// What the last step or chase has left to do, in order: a new area, a foe
// met, a quit asked for, a pause, the help.
Outcome ResolveEvents() {
  AdventureState& a = gAdventure;
  if (static_cast<int16_t>(gHero.area) != a.shownArea) EnterArea();
  NoteStepsOff();
  if (a.pending.kind == kNoFoe) a.pending = FoeAtHero();
  if (a.pending.kind != kNoFoe) {
    if (!WaitForTheScreen()) return Outcome::Ended;
    const Foe foe = a.pending;
    a.pending = Foe{kNoFoe, -1};
    return Fight(foe);
  }
  if (a.quitRequested) {
    a.quitRequested = false;
    return AskQuit();
  }
  if (a.pauseRequested) {
    a.pauseRequested = false;
    return PauseUntilAKey();
  }
  if (a.helpRequested) {
    a.helpRequested = false;
    return ShowHelpUntilAKey();
  }
  if (a.lookRequested) {
    a.lookRequested = false;
    AnnounceSurroundings();
  }
  return Outcome::GoOn;
}

// The loop of one run: held-back codes first, then a chase when an enemy of
// the hero's area can chase (its waits serve the keys), else a wait for a
// key. Enemies wait for the player's first key after the area is shown, and
// again for a key whenever the screen is too small to show the game.
Outcome PlayRun() {
  AdventureState& a = gAdventure;
  for (;;) {
    const Outcome outcome = ResolveEvents();
    if (outcome != Outcome::GoOn) return outcome;
    if (!ScreenFitsGame()) a.awake = false;
    if (const int chaser = HasHeldKey() || !a.awake ? -1 : NextChaser(); chaser >= 0) {
      Chase(a.enemies[chaser]);
    } else {
      const int code = NextKey();
      if (code < 0) return Outcome::Ended;
      a.awake = true;
      HandleKey(code);
    }
    // A new area is drawn whole by the next events instead.
    if (static_cast<int16_t>(gHero.area) == gAdventure.shownArea) DrawActors();
  }
}

}  // namespace

int RunAdventure() {
  RequireScreenSize(kAdventureColumns, kAdventureRows);
  SetKeyFilter(AdventureKeyFilter);
  SetScrollFrameDrawer(DrawScrollFrame);
  int status = 0;
  Opening opening = OpenAdventure();
  // A defeat starts again from the last save, or from the run's start.
  while (opening == Opening::Play && PlayRun() == Outcome::Restart) {
    const RunRecord restartPoint = gAdventure.restartPoint;
    if (!StartRun(&restartPoint)) opening = Opening::Missing;
  }
  if (opening == Opening::Missing) status = kMissingDataStatus;
  SetKeyFilter(nullptr);
  SetScrollFrameDrawer(nullptr);
  gGateSealed = false;
  return status;
}
