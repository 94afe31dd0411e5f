// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's battle screen: drawn over the closed curtain, the command
// menu, the rows the battle rules' events become, and the game-over and
// ending screens.
#include "adventure/adventure_battle.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "adventure/announcements.h"
#include "adventure/battle_rules.h"
#include "battle/status_effects.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "effects/curtains.h"
#include "world/world_grid.h"

namespace {

// ---------------------------------------------------------------------------
// The battle screen
// ---------------------------------------------------------------------------
//
// The curtain leaves the window covered with squares but for a gap of one
// square in every other row, which its pattern never reaches; the battle
// screen is drawn over it whole: two panels framed by squares, the foe, the
// log and the hero's effects above, the commands below. The effects are
// drawn on their row as the rules book and release them.

constexpr int kPanelX = 4;
constexpr int kPanelWidth = 52;
constexpr int kUpperPanelFirstY = 1;
constexpr int kUpperPanelLastY = 12;
constexpr int kLowerPanelFirstY = 14;
constexpr int kLowerPanelLastY = 18;
constexpr int kGlyphColumns = 2;
constexpr int kLabelColumns = 3;  // "SA" and a blank
constexpr int kTurnsWidth = 2;

// The ending and game-over lines, and the two choices of the latter.
constexpr int kScreenTextX = 12;
constexpr int kEndingFirstY = 1;
constexpr int kChoiceY = 9;
constexpr int kYesX = 18;
constexpr int kNoX = 30;

// The commands in the menu's order, as the texts name them.
enum Command { kCommandAbilities, kCommandAttackUp, kCommandDefenseUp, kCommandHerb, kCommandFlee };

const EnemyRecord& FoeRecord(const Foe& foe) { return gEnemyTemplates[foe.kind]; }

// The foe's most hit points, as the battle gives it.
uint16_t FoeMostHp(const Foe& foe) {
  return FoeMaxHp(FoeRecord(foe), foe.kind, gAdventure.settings.difficulty);
}

// Squares from column `from` to the window's edge, after `blanks` blanks.
void DrawFrameRow(int y, int from, int blanks) {
  TextLine line;
  ClearText(line);
  for (int x = 0; x < kViewWidth; x += kGlyphColumns) {
    AddText(line, x >= from && x < from + blanks ? kTwoColumnBlank : kCurtainSquare);
  }
  DrawField(0, y, kViewWidth, line.bytes);
}

void DrawPanels() {
  for (int y = 0; y < kAreaHeight; ++y) {
    if ((y >= kUpperPanelFirstY && y <= kUpperPanelLastY) ||
        (y >= kLowerPanelFirstY && y <= kLowerPanelLastY)) {
      DrawFrameRow(y, kPanelX, kPanelWidth);
    } else {
      DrawFrameRow(y, 0, 0);
    }
  }
}

void DrawFoeLine(const Foe& foe) {
  TextLine line;
  ClearText(line);
  AddFormatted(line, Texts().foeLine,
               {FoeRecord(foe).name, Number(FoeHp(foe)).digits, Number(FoeMostHp(foe)).digits});
  DrawField(kLogX, kFoeLineY, kFoeLineColumns, line.bytes);
  AnnounceChange(gAdventureView.announcedFoeLine, line.bytes);
}

void DrawBattleScreen(const Foe& foe) {
  DrawPanels();
  DrawFigure(kFoeSymbolX, kFoeSymbolY, FoeRecord(foe).symbol, kFoeAttributes[foe.kind]);
  DrawFoeLine(foe);
  DrawStatusRow();
  DrawField(0, kMessageRow, kViewWidth, "");
  DrawHelp(Texts().menuHelp);
}

// The log: its lines scroll up as new ones come.
void Log(const char* text) {
  char(&log)[kBattleLogLines][kAdventureTextSize] = gAdventureView.log;
  for (int i = 1; i < kBattleLogLines; ++i) std::memcpy(log[i - 1], log[i], sizeof log[i]);
  std::memset(log[kBattleLogLines - 1], 0, sizeof log[kBattleLogLines - 1]);
  std::strncpy(log[kBattleLogLines - 1], text, kAdventureTextSize - 1);
  for (int i = 0; i < kBattleLogLines; ++i) DrawField(kLogX, kLogFirstY + i, kLogColumns, log[i]);
  Announce(log[kBattleLogLines - 1]);
  RememberMessage(log[kBattleLogLines - 1]);
}

// Logs a text pattern with its pieces as one line.
void LogFormatted(const char* pattern, std::initializer_list<const char*> pieces) {
  TextLine line;
  ClearText(line);
  AddFormatted(line, pattern, pieces);
  Log(line.bytes);
}

void ClearLog() { std::memset(gAdventureView.log, 0, sizeof gAdventureView.log); }

void Pause() { SleepMilliseconds(kBattlePauseMs); }

// ---------------------------------------------------------------------------
// The command menu
// ---------------------------------------------------------------------------

// What the ability list answers for input that ended.
constexpr int kNoAbilityInputEnded = -2;

void DrawMenu(int x, int firstY, int width, const char* const* names, int count, int chosen) {
  for (int i = 0; i < count; ++i) {
    DrawField(x, firstY + i, kCursorColumns, i == chosen ? Texts().cursor : "");
    DrawField(x + kCursorColumns, firstY + i, width, names[i]);
  }
  Announce(names[chosen]);
}

void ClearMenu(int x, int firstY, int width, int count) {
  for (int i = 0; i < count; ++i) DrawField(x, firstY + i, kCursorColumns + width, "");
}

// Moves a menu's cursor on Up and Down, and onto the item a number key
// names, which takes it at once; answers the key, a number that names an
// item as Confirm.
MenuKey StepMenu(MenuKey key, int digit, int count, int& chosen) {
  if (key == MenuKey::Up) {
    chosen = (chosen + count - 1) % count;
  } else if (key == MenuKey::Down) {
    chosen = (chosen + 1) % count;
  } else if (key == MenuKey::Digit) {
    if (digit < 1 || digit > count) return MenuKey::Other;
    chosen = digit - 1;
    return MenuKey::Confirm;
  }
  return key;
}

// The known abilities in index order; answers their count.
int KnownAbilities(int (&known)[kAbilityCount]) {
  int count = 0;
  for (int i = 0; i < kAbilityCount; ++i) {
    if (KnowsAbility(i)) known[count++] = i;
  }
  return count;
}

// The ability list: an ability, -1 when the player goes back, or
// kNoAbilityInputEnded. It opens on the ability last used while it is
// known, else on the strongest known.
int ChooseAbility() {
  int known[kAbilityCount];
  const int count = KnownAbilities(known);
  const char* names[kAbilityCount];
  const int opening = gAdventureView.lastAbility >= 0 && KnowsAbility(gAdventureView.lastAbility)
                          ? gAdventureView.lastAbility
                          : StrongestKnownAbility();
  int chosen = 0;
  for (int i = 0; i < count; ++i) {
    names[i] = Texts().abilities[known[i]];
    if (known[i] == opening) chosen = i;
  }
  DrawHelp(Texts().abilityHelp);
  for (;;) {
    DrawMenu(kAbilityMenuX, kAbilityMenuFirstY, kAbilityColumns, names, count, chosen);
    int digit = 0;
    const MenuKey read = ReadMenuKey(&digit);
    const MenuKey key = StepMenu(read, digit, count, chosen);
    if (key == MenuKey::Confirm || key == MenuKey::Ended || key == MenuKey::Cancel) {
      ClearMenu(kAbilityMenuX, kAbilityMenuFirstY, kAbilityColumns, count);
      DrawHelp(Texts().menuHelp);
      if (key == MenuKey::Ended) return kNoAbilityInputEnded;
      if (key == MenuKey::Cancel) return -1;
      gAdventureView.lastAbility = known[chosen];
      return known[chosen];
    }
  }
}

}  // namespace

BattleAction ChooseAction() {
  // The herb's command shows the herbs carried.
  TextLine herb;
  ClearText(herb);
  AddFormatted(herb, Texts().herbCommand, {Number(gAdventure.herbs).digits});
  const char* names[kCommandCount];
  for (int i = 0; i < kCommandCount; ++i) names[i] = Texts().commands[i];
  names[kCommandHerb] = herb.bytes;
  TextLine prompt;
  ClearText(prompt);
  AddFormatted(prompt, Texts().whatNow, {gHero.name});
  DrawField(0, kMessageRow, kViewWidth, prompt.bytes);
  Announce(prompt.bytes);
  int& chosen = gAdventureView.menuCommand;
  BattleAction action{true, BattleCommand::Ability, 0};
  bool inputEnded = false;
  while (action.ended && !inputEnded) {
    DrawMenu(kMenuX, kMenuFirstY, kCommandColumns, names, kCommandCount, chosen);
    int digit = 0;
    const MenuKey read = ReadMenuKey(&digit);
    const MenuKey key = StepMenu(read, digit, kCommandCount, chosen);
    inputEnded = key == MenuKey::Ended;
    if (key != MenuKey::Confirm) continue;
    switch (chosen) {
      case kCommandAbilities:
        action.ability = ChooseAbility();
        action.ended = action.ability < 0;
        inputEnded = action.ability == kNoAbilityInputEnded;
        break;
      case kCommandAttackUp:
        action = BattleAction{false, BattleCommand::AttackUp, 0};
        break;
      case kCommandDefenseUp:
        action = BattleAction{false, BattleCommand::DefenseUp, 0};
        break;
      case kCommandHerb:
        action = BattleAction{false, BattleCommand::Herb, 0};
        break;
      default:
        action = BattleAction{false, BattleCommand::Flee, 0};
        break;
    }
  }
  DrawField(0, kMessageRow, kViewWidth, "");
  return action;
}

namespace {

// ---------------------------------------------------------------------------
// What the rules signal, as rows
// ---------------------------------------------------------------------------
//
// Each event becomes log lines and redrawn fields, then a pause when the
// player should read it before the next.

// An effect's label on the effects row, in bright, or blanks once it has
// ended; a row outside the labels' draws nothing.
void DrawLabel(int16_t row, const char* label) {
  if (row < 0 || row >= kStatusRowCount) return;
  const int x = kEffectsX + row * kEffectColumns;
  if (label == nullptr) {
    DrawField(x, kEffectsY, kLabelColumns, "");
  } else {
    DrawFigure(x, kEffectsY, label, kAttributeWhite | kAttributeBright);
  }
}

// The turns left beside an effect's label, blank once it has ended.
void DrawTurns(int16_t row, int16_t turns) {
  if (row < 0 || row >= kStatusRowCount) return;
  TextLine line;
  ClearText(line);
  if (turns != kStatusFreeTurns) AddNumber(line, turns);
  DrawField(kEffectsX + row * kEffectColumns + kLabelColumns, kEffectsY, kTurnsWidth, line.bytes);
}

void LogStrike(const char* striker, int ability) {
  LogFormatted(Texts().strikes, {striker, Texts().abilities[ability]});
}

void ShowHeroStrike(const BattleEvent& event) {
  const Foe& foe = gAdventureView.foe;
  LogStrike(gHero.name, event.ability);
  if (event.amount == 0) {
    Log(Texts().heroMissed);
  } else {
    LogFormatted(Texts().damageDealt, {FoeRecord(foe).name, Number(event.amount).digits});
  }
  if (event.marked) Log(Texts().weakSpot);
  DrawFoeLine(foe);
  Pause();
}

void ShowFoeStrike(const BattleEvent& event) {
  if (event.marked) LogFormatted(Texts().heavyBlow, {FoeRecord(gAdventureView.foe).name});
  LogStrike(FoeRecord(gAdventureView.foe).name, event.ability);
  if (event.amount == 0) {
    Log(Texts().foeMissed);
  } else {
    LogFormatted(Texts().damageTaken, {gHero.name, Number(event.amount).digits});
  }
  DrawStatusRow();
  Pause();
}

void ShowLevel(const BattleEvent& event) {
  LogFormatted(Texts().levelRose, {Number(event.amount).digits});
  for (int i = 0; i < kAbilityCount; ++i) {
    if ((event.learned & (1u << i)) != 0) LogFormatted(Texts().learned, {Texts().abilities[i]});
  }
  DrawStatusRow();
  Pause();
}

void Heard(void* /*context*/, const BattleEvent& event) {
  const Foe& foe = gAdventureView.foe;
  switch (event.kind) {
    case BattleEventKind::Began:
      LogFormatted(event.boss ? Texts().blocksTheWay : Texts().appears, {FoeRecord(foe).name});
      Pause();
      break;
    case BattleEventKind::HeroStruck:
      ShowHeroStrike(event);
      break;
    case BattleEventKind::FoeStruck:
      ShowFoeStrike(event);
      break;
    case BattleEventKind::HerbEaten:
      LogFormatted(Texts().herbEaten, {gHero.name, Number(event.amount).digits});
      DrawStatusRow();
      Pause();
      break;
    case BattleEventKind::NoHerb:
      Log(Texts().noHerb);
      break;
    case BattleEventKind::Raised:
      DrawLabel(event.row, event.stat == kStatAttack ? "SA" : "SD");
      DrawTurns(event.row, event.turns);
      LogFormatted(event.stat == kStatAttack ? Texts().attackRose : Texts().defenseRose,
                   {gHero.name});
      Pause();
      break;
    case BattleEventKind::CannotRise:
      Log(Texts().cannotRise);
      break;
    case BattleEventKind::NoEscape:
      Log(Texts().noEscape);
      break;
    case BattleEventKind::Fled:
      LogFormatted(Texts().runsAway, {gHero.name});
      Log(event.amount != 0 ? Texts().escaped : Texts().cutOff);
      Pause();
      break;
    case BattleEventKind::EffectEnded:
      DrawLabel(event.row, nullptr);
      DrawTurns(event.row, event.turns);
      break;
    case BattleEventKind::TurnsCounted:
      DrawTurns(event.row, event.turns);
      break;
    case BattleEventKind::EffectsBack:
      if ((event.amount & 1u) != 0) Log(Texts().attackBack);
      if ((event.amount & 2u) != 0) Log(Texts().defenseBack);
      Pause();
      break;
    case BattleEventKind::FoeFell:
      LogFormatted(Texts().defeated, {FoeRecord(foe).name});
      break;
    case BattleEventKind::HeroFell:
      LogFormatted(Texts().falls, {gHero.name});
      Pause();
      break;
    case BattleEventKind::Awarded:
      LogFormatted(Texts().expGained, {Number(event.amount).digits});
      DrawStatusRow();
      Pause();
      break;
    case BattleEventKind::LevelRose:
      ShowLevel(event);
      break;
    case BattleEventKind::Healed:
      LogFormatted(Texts().healed, {Number(event.amount).digits});
      DrawStatusRow();
      Pause();
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

const BattleListener kBattleScreenListener = {Heard, nullptr};

void ShowBattleScreen(const Foe& foe) {
  gAdventureView.foe = foe;
  gAdventureView.menuCommand = 0;  // every battle opens on its first command
  gAdventureView.announcedFoeLine[0] = '\0';
  CloseCurtain();
  ClearLog();
  DrawBattleScreen(foe);
}

Choice AskStartAgain() {
  DrawPanels();
  const AdventureTexts& texts = Texts();
  DrawField(kScreenTextX, kFoeSymbolY + 1, kScreenLineColumns, texts.gameOver);
  DrawField(kScreenTextX, kFoeLineY + 2, kScreenLineColumns, texts.tryAgain);
  DrawHelp(texts.choiceHelp);
  Announce(texts.gameOver);
  Announce(texts.tryAgain);
  bool yes = true;
  for (;;) {
    Announce(yes ? texts.yes : texts.no);
    DrawField(kYesX, kChoiceY, kCursorColumns, yes ? texts.cursor : "");
    DrawField(kYesX + kCursorColumns, kChoiceY, kChoiceColumns, texts.yes);
    DrawField(kNoX, kChoiceY, kCursorColumns, yes ? "" : texts.cursor);
    DrawField(kNoX + kCursorColumns, kChoiceY, kChoiceColumns, texts.no);
    switch (ReadMenuKey()) {
      case MenuKey::Ended:
        return Choice::Ended;
      case MenuKey::Yes:
        return Choice::Yes;
      case MenuKey::No:
      case MenuKey::Cancel:
        return Choice::No;
      case MenuKey::Confirm:
        return yes ? Choice::Yes : Choice::No;
      case MenuKey::Up:
      case MenuKey::Down:
      case MenuKey::Left:
      case MenuKey::Right:
        yes = !yes;
        break;
      default:
        break;
    }
  }
}

NumberText TimeText(uint32_t seconds) {
  NumberText text;
  const unsigned hours = seconds / 3600;
  const unsigned minutes = seconds / 60 % 60;
  if (hours > 0) {
    std::snprintf(text.digits, sizeof text.digits, "%u:%02u:%02u", hours, minutes, seconds % 60);
  } else {
    std::snprintf(text.digits, sizeof text.digits, "%u:%02u", minutes, seconds % 60);
  }
  return text;
}

void FormSummary(const RunRecord& run, TextLine (&lines)[kSummaryLines]) {
  const AdventureTexts& texts = Texts();
  const RunTally& t = run.tally;
  for (TextLine& line : lines) ClearText(line);
  AddFormatted(lines[0], texts.summaryTime, {TimeText(t.seconds).digits});
  AddFormatted(lines[1], texts.summaryBattles, {Number(t.won).digits, Number(t.fled).digits});
  AddFormatted(lines[2], texts.summaryHerbs,
               {Number(t.herbsUsed).digits, Number(t.defeats).digits});
  AddFormatted(
      lines[3], texts.summaryRun,
      {texts.difficulties[static_cast<int>(run.settings.difficulty)],
       Number(run.settings.seed).digits, texts.chases[static_cast<int>(run.settings.chase)]});
}

void ShowEnding(const Foe& king, const RunRecord& run, NewBests bests, bool saved) {
  const AdventureTexts& texts = Texts();
  DrawPanels();
  TextLine line;
  ClearText(line);
  AddFormatted(line, texts.defeated, {FoeRecord(king).name});
  DrawField(kScreenTextX, kEndingFirstY, kScreenLineColumns, line.bytes);
  Announce(line.bytes);
  DrawField(kScreenTextX, kEndingFirstY + 1, kScreenLineColumns, texts.peace);
  Announce(texts.peace);
  DrawField(kScreenTextX, kEndingFirstY + 3, kScreenLineColumns, texts.theEnd);
  Announce(texts.theEnd);
  ClearText(line);
  AddFormatted(line, texts.heroLevel, {gHero.name, Number(gHero.level).digits});
  DrawField(kScreenTextX, kEndingFirstY + 5, kScreenLineColumns, line.bytes);
  Announce(line.bytes);
  TextLine summary[kSummaryLines];
  FormSummary(run, summary);
  for (int i = 0; i < kSummaryLines; ++i) {
    DrawField(kLogX, kEndingFirstY + 6 + i, kSummaryColumns, summary[i].bytes);
    Announce(summary[i].bytes);
  }
  const char* best = bests.fastest && bests.fewestDefeats ? texts.newBestBoth
                     : bests.fastest                      ? texts.newBestFastest
                     : bests.fewestDefeats                ? texts.newBestFewest
                                                          : nullptr;
  if (best != nullptr) {
    DrawField(kLogX, kEndingFirstY + 6 + kSummaryLines, kSummaryColumns, best);
    Announce(best);
  }
  DrawStatusRow();
  DrawField(0, kMessageRow, kViewWidth, texts.pressAKey);
  DrawHelp(saved ? "" : texts.saveFailed);
  if (!saved) Announce(texts.saveFailed);
  Announce(texts.pressAKey);
  // Keys typed during the last blows must not end the ending unseen.
  while (KeyWaiting()) ReadKey();
  NextKey();
}
