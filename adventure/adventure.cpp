// The adventure's run: start-up, the loop that serves the keys and lets the
// enemies of the hero's area chase him, the events that follow a step (a new
// area, a foe met, a quit asked for), and what follows a battle.
#include "adventure/adventure.h"

#include "adventure/adventure_battle.h"
#include "adventure/adventure_state.h"
#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "adventure/enemy_placements.h"
#include "adventure/scroll_frames.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/key_codes.h"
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

// The foe the hero stands on: an enemy out in his area that is not resting,
// or the marker of an unbeaten boss there.
Foe FoeAtHero() {
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    const PlacedEnemy& enemy = gAdventure.enemies[i];
    if (IsOut(enemy) && !enemy.resting &&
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

bool IsQuitKey(int code) { return code == 'q' || code == 'Q' || code == kKeyEscape; }

// Sees every code before the hero moves, from this loop and from a chase's
// waits alike. While the mode has something to catch up with (a foe met, an
// area entered, a question to ask) codes are held back for it; a code after a
// prefix is the second half of a key and only moves; the quit keys are asked
// about once the hero's move or the chase is over.
bool AdventureKeyFilter(int code) {
  AdventureState& a = gAdventure;
  if (a.pending.kind != kNoFoe || a.quitRequested ||
      static_cast<int16_t>(gHero.area) != a.shownArea) {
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
    return false;
  }
  if (code == kKeyPrefixExtended || code == kKeyPrefixFunction) {
    a.afterPrefix = true;
    return false;
  }
  if (IsQuitKey(code)) {
    a.quitRequested = true;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------
//
// Every run starts in the start area, whose place the file holds; a place in
// another area would put the hero into a wall there. So the hero is saved
// with his start place, and only his name, stats, experience and level carry
// over from one run to the next.

bool SaveProgress() {
  const uint16_t x = gHero.x;
  const uint16_t y = gHero.y;
  gHero.x = gAdventure.startX;
  gHero.y = gAdventure.startY;
  const bool saved = SaveHeroStatus() == 1;
  gHero.x = x;
  gHero.y = y;
  return saved;
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

// A file the adventure cannot do without is missing: say which folder, on the
// screen and after it, and wait for a key.
void ReportMissing(const char* folder) {
  TextLine line;
  ClearText(line);
  AddText(line, kTextMissingData);
  AddText(line, folder);
  FetchConsoleHandle();
  DrawField(0, 0, kViewWidth, line.bytes);
  DrawField(0, 1, kViewWidth, kTextWaitKey);
  LeaveFarewellText(line.bytes);
  LeaveFarewellText("\n");
  NextKey();
}

bool StartRun() {
  ResetAdventure();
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
  gAdventure.startX = gHero.x;
  gAdventure.startY = gHero.y;
  HealFully();
  for (int boss = 0; boss < kBossCount; ++boss) {
    gAdventure.bossHp[boss] = gEnemyTemplates[kQueen + boss].stats[kStatMaxHp];
  }
  PlaceEnemies();
  ShowMessage(kTextStart);
  return true;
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
    enemy.walker.x = enemy.homeX;
    enemy.walker.y = enemy.homeY;
    gHpPools[enemy.kind][enemy.slot] = gEnemyTemplates[enemy.kind].stats[kStatMaxHp];
  }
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

// ---------------------------------------------------------------------------
// After a battle
// ---------------------------------------------------------------------------

void BackToTheArea() {
  OpenCurtain();
  DrawView();
}

// The Queen's fall opens the gate; her place is emptied so that no area
// transition draws her marker again.
void QueenFalls() {
  gQueenPlacement.area = 0;
  gGateSealed = false;
  OpenGate();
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
      // The foe goes home and stands still until the hero leaves its area.
      PlacedEnemy& enemy = gAdventure.enemies[foe.placed];
      enemy.resting = true;
      enemy.walker.x = enemy.homeX;
      enemy.walker.y = enemy.homeY;
      ShowMessage(kTextEscaped);
      BackToTheArea();
      return Outcome::GoOn;
    }
    case BattleOutcome::Won:
      break;
  }
  if (foe.kind == kKing) {
    ShowEnding(foe, SaveProgress());
    return Outcome::Quit;
  }
  TextLine line;
  ClearText(line);
  if (foe.kind == kQueen) {
    QueenFalls();
    AddText(line, kTextGateOpened);
    AddText(line, " ");
  } else {
    gAdventure.enemies[foe.placed].defeated = true;
  }
  AddText(line, SaveProgress() ? kTextSaved : kTextSaveFailed);
  ShowMessage(line.bytes);
  BackToTheArea();
  return Outcome::GoOn;
}

// Quitting saves first; when the save fails the player may still quit
// without it, or play on.
Outcome AskQuit() {
  if (!AskYesNo(kTextQuitAsk)) return gAdventure.inputEnded ? Outcome::Ended : Outcome::GoOn;
  if (SaveProgress()) return Outcome::Quit;
  ShowMessage(kTextSaveFailed);
  if (AskYesNo(kTextQuitUnsaved)) return Outcome::Quit;
  return gAdventure.inputEnded ? Outcome::Ended : Outcome::GoOn;
}

// What the last step or chase has left to do, in order: a new area, a foe
// met, a quit asked for.
Outcome ResolveEvents() {
  AdventureState& a = gAdventure;
  if (static_cast<int16_t>(gHero.area) != a.shownArea) EnterArea();
  if (a.pending.kind == kNoFoe) a.pending = FoeAtHero();
  if (a.pending.kind != kNoFoe) {
    const Foe foe = a.pending;
    a.pending = Foe{kNoFoe, -1};
    return Fight(foe);
  }
  if (a.quitRequested) {
    a.quitRequested = false;
    return AskQuit();
  }
  return Outcome::GoOn;
}

// The loop of one run: held-back codes first, then a chase when an enemy of
// the hero's area can chase (its waits serve the keys), else a wait for a key.
Outcome PlayRun() {
  for (;;) {
    const Outcome outcome = ResolveEvents();
    if (outcome != Outcome::GoOn) return outcome;
    if (const int chaser = HasHeldKey() ? -1 : NextChaser(); chaser >= 0) {
      PursueHero(gAdventure.enemies[chaser].walker);
    } else {
      const int code = NextKey();
      if (code < 0) return Outcome::Ended;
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
  for (;;) {
    if (!StartRun()) {
      status = kMissingDataStatus;
      break;
    }
    if (PlayRun() != Outcome::Restart) break;
  }
  SetKeyFilter(nullptr);
  SetScrollFrameDrawer(nullptr);
  gGateSealed = false;
  return status;
}
