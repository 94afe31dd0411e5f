// The adventure's battles: the battle screen drawn over the closed curtain,
// the command menu, both sides' strikes, the status effects' turns, the award
// and growth, and the game-over and ending screens.
#include "adventure/adventure_battle.h"

#include <cstring>
#include <initializer_list>
#include <limits>

#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "battle/combat.h"
#include "battle/growth.h"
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
// screen is drawn over it whole: two panels framed by squares, the foe and
// the log above, the commands below. The effects' labels fall at the left of
// the lower panel, where their own operations draw them.

constexpr int kUpperPanelX = 4;
constexpr int kUpperPanelWidth = 52;
constexpr int kUpperPanelFirstY = 1;
constexpr int kUpperPanelLastY = 12;
constexpr int kLowerPanelWidth = 56;
constexpr int kLowerPanelFirstY = 14;
constexpr int kLowerPanelLastY = 18;
constexpr int kFoeLineWidth = 44;
constexpr int kLogWidth = 46;
constexpr int kMenuTextWidth = 16;
constexpr int kCursorColumns = 2;
constexpr int kGlyphColumns = 2;
constexpr int kTurnsWidth = 2;

// The ending and game-over lines, and the two choices of the latter.
constexpr int kScreenTextX = 12;
constexpr int kScreenTextWidth = 40;
constexpr int kChoiceY = 9;
constexpr int kYesX = 18;
constexpr int kNoX = 30;

constexpr const char* kAbilityNames[kAbilityCount] = {
    kTextSwordCut, kTextFlame, kTextBigRevolveSword, kTextHellFlame, kTextAbsoluteObedience};

enum Command {
  kCommandAbilities,
  kCommandAttackUp,
  kCommandDefenseUp,
  kCommandFlee,
  kCommandCount
};
constexpr const char* kCommandNames[kCommandCount] = {kTextMenuAbilities, kTextMenuAttackUp,
                                                      kTextMenuDefenseUp, kTextMenuFlee};

const EnemyRecord& FoeRecord(const Foe& foe) { return gEnemyTemplates[foe.kind]; }

bool IsBoss(const Foe& foe) { return foe.kind >= kQueen; }

// The foe's hit points: its entry of the kind's pool, or the boss's own.
uint16_t& FoeHp(const Foe& foe) {
  if (IsBoss(foe)) return gAdventure.bossHp[foe.kind - kQueen];
  const PlacedEnemy& enemy = gAdventure.enemies[foe.placed];
  return gHpPools[enemy.kind][enemy.slot];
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
    if (y >= kUpperPanelFirstY && y <= kUpperPanelLastY) {
      DrawFrameRow(y, kUpperPanelX, kUpperPanelWidth);
    } else if (y >= kLowerPanelFirstY && y <= kLowerPanelLastY) {
      DrawFrameRow(y, 0, kLowerPanelWidth);
    } else {
      DrawFrameRow(y, 0, 0);
    }
  }
}

void DrawFoeLine(const Foe& foe) {
  TextLine line;
  ClearText(line);
  AddText(line, FoeRecord(foe).name);
  AddText(line, "  HP ");
  AddNumber(line, FoeHp(foe));
  AddText(line, "/");
  AddNumber(line, FoeRecord(foe).stats[kStatMaxHp]);
  DrawField(kLogX, kFoeLineY, kFoeLineWidth, line.bytes);
}

void DrawBattleScreen(const Foe& foe) {
  DrawPanels();
  if (MoveCursorTo(kFoeSymbolX, kFoeSymbolY)) {
    ApplyTextAttribute(kAttributeWhite | kAttributeBright);
    PutText(FoeRecord(foe).symbol);
    ApplyTextAttribute(kAttributeWhite);
  }
  DrawFoeLine(foe);
  DrawStatusRow();
  DrawField(0, kMessageRow, kViewWidth, "");
  DrawHelp(kTextMenuHelp);
}

// The log: its lines scroll up as new ones come.
void Log(const char* text) {
  char(&log)[kBattleLogLines][kAdventureTextSize] = gAdventure.log;
  for (int i = 1; i < kBattleLogLines; ++i) std::memcpy(log[i - 1], log[i], sizeof log[i]);
  std::memset(log[kBattleLogLines - 1], 0, sizeof log[kBattleLogLines - 1]);
  std::strncpy(log[kBattleLogLines - 1], text, kAdventureTextSize - 1);
  for (int i = 0; i < kBattleLogLines; ++i) DrawField(kLogX, kLogFirstY + i, kLogWidth, log[i]);
}

// Logs a name and what is said of it as one line.
void LogPair(const char* name, const char* tail) {
  TextLine line;
  ClearText(line);
  AddText(line, name);
  AddText(line, tail);
  Log(line.bytes);
}

void ClearLog() { std::memset(gAdventure.log, 0, sizeof gAdventure.log); }

void Pause() { SleepMilliseconds(kBattlePauseMs); }

// ---------------------------------------------------------------------------
// Status effects
// ---------------------------------------------------------------------------
//
// The effects' operations book, label and end them; counting their turns
// down is the battle's part. Each turn count stands beside its label.

void DrawTurns(const StatusSlot& slot) {
  if (slot.row < 0 || slot.row >= kStatusRowCount) return;
  TextLine line;
  ClearText(line);
  if (slot.turns != kStatusFreeTurns) AddNumber(line, slot.turns);
  DrawField(kEffectTurnsX, kStatusLabelFirstRow + slot.row, kTurnsWidth, line.bytes);
}

bool HasFreeSlot(const StatusSlot (&slots)[kStatusSlotCount]) {
  for (const StatusSlot& slot : slots) {
    if (slot.turns == kStatusFreeTurns) return true;
  }
  return false;
}

const StatusSlot* EndingSlot(const StatusSlot (&slots)[kStatusSlotCount]) {
  for (const StatusSlot& slot : slots) {
    if (slot.turns == kStatusEndTurns) return &slot;
  }
  return nullptr;
}

// Ends every slot of a kind that has reached 0, one expiry each, blanking the
// turn count beside its label; answers how many ended.
int ExpireEnded(StatusSlot (&slots)[kStatusSlotCount], void (*expire)()) {
  int ended = 0;
  for (const StatusSlot* slot = EndingSlot(slots); slot != nullptr; slot = EndingSlot(slots)) {
    StatusSlot before = *slot;
    expire();
    before.turns = kStatusFreeTurns;
    DrawTurns(before);
    ++ended;
  }
  return ended;
}

void CountDown(StatusSlot (&slots)[kStatusSlotCount]) {
  for (StatusSlot& slot : slots) {
    if (slot.turns > kStatusEndTurns) {
      --slot.turns;
      DrawTurns(slot);
    }
  }
}

// One turn passes for every effect; those that reach 0 end, and say so.
void CountDownEffects() {
  CountDown(gAttackUpSlots);
  CountDown(gDefenseUpSlots);
  const bool attackBack = ExpireEnded(gAttackUpSlots, ExpireAttackUp) > 0;
  const bool defenseBack = ExpireEnded(gDefenseUpSlots, ExpireDefenseUp) > 0;
  if (attackBack) Log(kTextAttackBack);
  if (defenseBack) Log(kTextDefenseBack);
  if (attackBack || defenseBack) Pause();
}

// At a battle's end every effect ends at once, so the stats the hero walks,
// grows and is saved with are his own.
void EndAllEffects() {
  for (StatusSlot* slots : {gAttackUpSlots, gDefenseUpSlots}) {
    for (int i = 0; i < kStatusSlotCount; ++i) {
      if (slots[i].turns != kStatusFreeTurns) slots[i].turns = kStatusEndTurns;
    }
  }
  ExpireEnded(gAttackUpSlots, ExpireAttackUp);
  ExpireEnded(gDefenseUpSlots, ExpireDefenseUp);
}

// ---------------------------------------------------------------------------
// The command menu
// ---------------------------------------------------------------------------

enum class ActionKind { Ability, AttackUp, DefenseUp, Flee, Ended };
struct Action {
  ActionKind kind;
  int ability;
};

void DrawMenu(int x, int firstY, const char* const* names, const int* items, int count,
              int chosen) {
  for (int i = 0; i < count; ++i) {
    DrawField(x, firstY + i, kCursorColumns, i == chosen ? kTextCursor : "");
    DrawField(x + kCursorColumns, firstY + i, kMenuTextWidth, names[items[i]]);
  }
}

void ClearMenu(int x, int firstY, int count) {
  for (int i = 0; i < count; ++i) DrawField(x, firstY + i, kCursorColumns + kMenuTextWidth, "");
}

// Moves a menu's cursor on Up and Down; answers the key either way.
MenuKey StepMenu(MenuKey key, int count, int& chosen) {
  if (key == MenuKey::Up) {
    chosen = (chosen + count - 1) % count;
  } else if (key == MenuKey::Down) {
    chosen = (chosen + 1) % count;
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

// The ability list: an ability, or -1 when the player goes back (or input ends).
int ChooseAbility() {
  int known[kAbilityCount];
  const int count = KnownAbilities(known);
  int chosen = 0;
  for (;;) {
    DrawMenu(kAbilityMenuX, kAbilityMenuFirstY, kAbilityNames, known, count, chosen);
    const MenuKey key = StepMenu(ReadMenuKey(), count, chosen);
    if (key == MenuKey::Ended) gAdventure.inputEnded = true;
    if (key == MenuKey::Confirm || key == MenuKey::Ended || key == MenuKey::Cancel) {
      ClearMenu(kAbilityMenuX, kAbilityMenuFirstY, count);
      return key == MenuKey::Confirm ? known[chosen] : -1;
    }
  }
}

Action ChooseAction() {
  static constexpr int kCommands[kCommandCount] = {kCommandAbilities, kCommandAttackUp,
                                                   kCommandDefenseUp, kCommandFlee};
  TextLine prompt;
  ClearText(prompt);
  AddText(prompt, gHero.name);
  AddText(prompt, kTextWhatNow);
  DrawField(0, kMessageRow, kViewWidth, prompt.bytes);
  int& chosen = gAdventure.menuCommand;
  Action action{ActionKind::Ended, 0};
  while (action.kind == ActionKind::Ended && !gAdventure.inputEnded) {
    DrawMenu(kMenuX, kMenuFirstY, kCommandNames, kCommands, kCommandCount, chosen);
    const MenuKey key = StepMenu(ReadMenuKey(), kCommandCount, chosen);
    if (key == MenuKey::Ended) gAdventure.inputEnded = true;
    if (key != MenuKey::Confirm) continue;
    switch (chosen) {
      case kCommandAbilities:
        action.ability = ChooseAbility();
        if (action.ability >= 0) action.kind = ActionKind::Ability;
        break;
      case kCommandAttackUp:
        action.kind = ActionKind::AttackUp;
        break;
      case kCommandDefenseUp:
        action.kind = ActionKind::DefenseUp;
        break;
      default:
        action.kind = ActionKind::Flee;
        break;
    }
  }
  DrawField(0, kMessageRow, kViewWidth, "");
  return action;
}

// ---------------------------------------------------------------------------
// The strikes
// ---------------------------------------------------------------------------

// Damage is read as signed: a total below zero, which the formulas may give,
// is a miss rather than 65535 points.
int DamageDealt(uint16_t damage) {
  const int signedDamage = static_cast<int16_t>(damage);
  return signedDamage > 0 ? signedDamage : 0;
}

// An enemy strikes with the ability its valueA names, counted from 1.
int FoeAbility(const EnemyRecord& enemy) {
  if (enemy.valueA < 1) return 0;
  if (enemy.valueA > kAbilityCount) return kAbilityCount - 1;
  return enemy.valueA - 1;
}

void LogStrike(const char* striker, int ability) {
  TextLine line;
  ClearText(line);
  AddText(line, striker);
  AddText(line, kTextPossessive);
  AddText(line, kAbilityNames[ability]);
  AddText(line, kTextExclaim);
  Log(line.bytes);
}

void HeroStrikes(const Foe& foe, int ability) {
  const int damage = DamageDealt(HeroDamage(gHero, FoeRecord(foe), gAbilities[ability]));
  uint16_t& hp = FoeHp(foe);
  hp = static_cast<uint16_t>(hp > damage ? hp - damage : 0);
  LogStrike(gHero.name, ability);
  if (damage == 0) {
    Log(kTextHeroMissed);
  } else {
    TextLine line;
    ClearText(line);
    AddText(line, FoeRecord(foe).name);
    AddText(line, kTextTarget);
    AddNumber(line, damage);
    AddText(line, kTextDamageTail);
    Log(line.bytes);
  }
  DrawFoeLine(foe);
  Pause();
}

void FoeStrikes(const Foe& foe) {
  const int ability = FoeAbility(FoeRecord(foe));
  const int damage = DamageDealt(EnemyDamage(gHero, FoeRecord(foe), gAbilities[ability]));
  gHero.hp = static_cast<int16_t>(gHero.hp > damage ? gHero.hp - damage : 0);
  LogStrike(FoeRecord(foe).name, ability);
  if (damage == 0) {
    Log(kTextEnemyMissed);
  } else {
    TextLine line;
    ClearText(line);
    AddText(line, gHero.name);
    AddText(line, kTextTopic);
    AddNumber(line, damage);
    AddText(line, kTextTakenTail);
    Log(line.bytes);
  }
  DrawStatusRow();
  Pause();
}

// Books an effect when a slot of its kind is free; answers whether it did.
bool RaiseStat(StatusSlot (&slots)[kStatusSlotCount], void (*apply)(), const int16_t& last,
               const char* rose) {
  if (!HasFreeSlot(slots)) {
    Log(kTextCannotRise);
    return false;
  }
  apply();
  DrawTurns(slots[last]);
  LogPair(gHero.name, rose);
  Pause();
  return true;
}

// The hero gets away when his defense, with half again and a roll, beats the
// foe's attack with its roll. No one gets away from a boss.
bool TryToFlee(const Foe& foe) {
  LogPair(gHero.name, kTextRunsAway);
  const bool away = OpposedCheck(static_cast<int16_t>(gHero.stats[kStatDefense]),
                                 static_cast<int16_t>(FoeRecord(foe).stats[kStatAttack]), 1) == 1;
  Log(away ? kTextEscaped : kTextCutOff);
  Pause();
  return away;
}

// ---------------------------------------------------------------------------
// Winning
// ---------------------------------------------------------------------------

void LogNumber(const char* head, long long number, const char* tail) {
  TextLine line;
  ClearText(line);
  AddText(line, head);
  AddNumber(line, number);
  AddText(line, tail);
  Log(line.bytes);
}

// Levels come while the experience reaches the threshold: growth first (it
// reads how far past the threshold the hero is), then the new level and its
// threshold. Each level heals the hero fully and may teach an ability.
void LevelUps() {
  while (gHero.exp >= gHero.nextLevelExp && gHero.level < kMaxLevel) {
    bool knew[kAbilityCount];
    for (int i = 0; i < kAbilityCount; ++i) knew[i] = KnowsAbility(i);
    LevelUpGrowth(gHero);
    ++gHero.level;
    NextLevelExp(gHero);
    HealFully();
    LogNumber(kTextLevelHead, gHero.level, kTextLevelTail);
    for (int i = 0; i < kAbilityCount; ++i) {
      if (knew[i] || !KnowsAbility(i)) continue;
      LogPair(kAbilityNames[i], kTextLearned);
    }
    DrawStatusRow();
    Pause();
  }
}

void Win(const Foe& foe) {
  EndAllEffects();
  LogPair(FoeRecord(foe).name, kTextDefeated);
  const uint16_t award = EnemyAward(0, FoeRecord(foe));
  const uint64_t exp = static_cast<uint64_t>(gHero.exp) + award;
  gHero.exp = static_cast<uint32_t>(
      exp < std::numeric_limits<uint32_t>::max() ? exp : std::numeric_limits<uint32_t>::max());
  LogNumber(kTextExpHead, award, kTextExpTail);
  DrawStatusRow();
  Pause();
  LevelUps();
  const int16_t before = gHero.hp;
  Heal();
  if (gHero.hp > before) {
    LogNumber(kTextHealHead, gHero.hp - before, kTextHealTail);
    DrawStatusRow();
    Pause();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

bool KnowsAbility(int index) {
  return index == 0 || gAbilities[index].valueA <= static_cast<int>(gHero.level);
}

void HealFully() {
  int16_t before;
  do {
    before = gHero.hp;
    Heal();
  } while (gHero.hp != before);
}

BattleOutcome RunBattle(Foe foe) {
  gAdventure.afterPrefix = false;
  CloseCurtain();
  ClearLog();
  DrawBattleScreen(foe);
  LogPair(FoeRecord(foe).name, IsBoss(foe) ? kTextBlocksTheWay : kTextAppears);
  Pause();

  for (;;) {
    const Action action = ChooseAction();
    switch (action.kind) {
      case ActionKind::Ended:
        EndAllEffects();
        return BattleOutcome::InputEnded;
      case ActionKind::Ability:
        HeroStrikes(foe, action.ability);
        if (FoeHp(foe) == 0) {
          Win(foe);
          return BattleOutcome::Won;
        }
        break;
      case ActionKind::AttackUp:
        if (!RaiseStat(gAttackUpSlots, ApplyAttackUp, gLastAttackUpSlot, kTextAttackRose)) {
          continue;
        }
        break;
      case ActionKind::DefenseUp:
        if (!RaiseStat(gDefenseUpSlots, ApplyDefenseUp, gLastDefenseUpSlot, kTextDefenseRose)) {
          continue;
        }
        break;
      case ActionKind::Flee:
        if (IsBoss(foe)) {
          Log(kTextNoEscape);
          continue;
        }
        if (TryToFlee(foe)) {
          EndAllEffects();
          return BattleOutcome::Escaped;
        }
        break;
    }
    FoeStrikes(foe);
    if (gHero.hp <= 0) {
      LogPair(gHero.name, kTextFalls);
      Pause();
      EndAllEffects();
      return BattleOutcome::Lost;
    }
    CountDownEffects();
  }
}

Choice AskStartAgain() {
  DrawPanels();
  DrawField(kScreenTextX, kFoeSymbolY + 1, kScreenTextWidth, kTextGameOver);
  DrawField(kScreenTextX, kFoeLineY + 2, kScreenTextWidth, kTextTryAgain);
  DrawHelp(kTextChoiceHelp);
  bool yes = true;
  for (;;) {
    DrawField(kYesX, kChoiceY, kCursorColumns, yes ? kTextCursor : "");
    DrawField(kYesX + kCursorColumns, kChoiceY, kMenuTextWidth / 2, kTextYes);
    DrawField(kNoX, kChoiceY, kCursorColumns, yes ? "" : kTextCursor);
    DrawField(kNoX + kCursorColumns, kChoiceY, kMenuTextWidth / 2, kTextNo);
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

void ShowEnding(const Foe& king, bool saved) {
  DrawPanels();
  TextLine line;
  ClearText(line);
  AddText(line, FoeRecord(king).name);
  AddText(line, kTextDefeated);
  DrawField(kScreenTextX, kFoeSymbolY, kScreenTextWidth, line.bytes);
  DrawField(kScreenTextX, kFoeLineY, kScreenTextWidth, kTextPeace);
  DrawField(kScreenTextX, kLogFirstY, kScreenTextWidth, kTextTheEnd);
  ClearText(line);
  AddText(line, gHero.name);
  AddText(line, "  Lv ");
  AddNumber(line, gHero.level);
  DrawField(kScreenTextX, kLogFirstY + 2, kScreenTextWidth, line.bytes);
  DrawStatusRow();
  DrawField(0, kMessageRow, kViewWidth, kTextPressAKey);
  DrawHelp(saved ? "" : kTextSaveFailed);
  // Keys typed during the last blows must not end the ending unseen.
  while (HasHeldKey()) TakeHeldKey();
  while (KeyWaiting()) ReadKey();
  NextKey();
}
