// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The title, the help and the message log, drawn over the window's rows: the
// title with the saved run and its summary above the choices, the settings
// of a new game and the best runs below them, or what became of a save that
// cannot be played; the help a line for each thing to know; the log a line
// for each message.
#include "adventure/adventure_screens.h"

#include <cstring>
#include <initializer_list>

#include "adventure/adventure_battle.h"
#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "adventure/battle_rules.h"
#include "battle/status_effects.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "world/area_view.h"
#include "world/world_grid.h"

namespace {

constexpr int kTextX = 2;
constexpr int kTitleY = 1;
constexpr int kSavedY = 3;         // the saved run, or a save that cannot be played
constexpr int kSavedSummaryY = 5;  // the saved run's summary, or that save's name
constexpr int kSavedPathLines = 4;
constexpr int kChoiceFirstY = 10;
constexpr int kChoiceX = 16;
constexpr int kNewSeedY = 15;
constexpr int kBestY = 16;  // the best runs' headings, then a row for each difficulty
constexpr int kFastestX = kTextX + kBestLabelColumns + 2;
constexpr int kFewestX = kFastestX + kBestCellColumns + 2;

// The help's rows.
constexpr int kHelpGoalY = 1;
constexpr int kHelpKeysY = 4;
constexpr int kHelpBattleY = 9;
constexpr int kHelpSaveY = 16;
constexpr int kHelpPathLines = 3;

// The message log's rows.
constexpr int kMessagesTitleY = 0;
constexpr int kMessagesFirstY = 2;
constexpr int kMessagesRows = kAreaHeight - kMessagesFirstY;

void ClearWindow() {
  FetchConsoleHandle();
  for (int y = 0; y < kAreaHeight; ++y) DrawField(0, y, kViewWidth, "");
}

// A line of these screens, told to a screen reader as it is drawn.
void DrawLine(int x, int y, int width, const char* text) {
  DrawField(x, y, width, text);
  Announce(text);
}

// A line in the middle of the window.
void DrawCentred(int y, const char* text) {
  const int width = static_cast<int>(std::strlen(text));
  const int x = width < kViewWidth ? (kViewWidth - width) / 2 : 0;
  DrawLine(x, y, kViewWidth - x, text);
}

// A path from row y on, over at most `maxLines` rows.
void DrawPath(int y, const char* path, int maxLines) {
  PathLine lines[kAreaHeight];
  const int count = WrapPath(path, lines, maxLines < kAreaHeight ? maxLines : kAreaHeight);
  for (int i = 0; i < count; ++i) DrawLine(kTextX, y + i, kWindowLineColumns, lines[i]);
}

const char* ProblemText(SaveProblem problem) {
  const AdventureTexts& texts = Texts();
  switch (problem) {
    case SaveProblem::Unreadable:
      return texts.saveUnreadable;
    case SaveProblem::NewerFormat:
      return texts.saveNewer;
    case SaveProblem::OtherWorld:
      return texts.saveOtherWorld;
    case SaveProblem::DoesNotFit:
      return texts.saveDoesNotFit;
    default:
      return texts.saveDamaged;
  }
}

void DrawSaved(const RunRecord& run, bool ended) {
  const AdventureTexts& texts = Texts();
  TextLine line;
  ClearText(line);
  AddFormatted(line, texts.savedRun,
               {run.hero.name, Number(run.hero.level).digits, Number(run.hero.area).digits});
  DrawCentred(kSavedY, line.bytes);
  if (ended) {
    DrawCentred(kSavedY + 1, texts.savedEnded);
  } else if (run.queenFallen) {
    DrawCentred(kSavedY + 1, texts.savedGateOpen);
  }
  TextLine summary[kSummaryLines];
  FormSummary(run, summary);
  for (int i = 0; i < kSummaryLines; ++i) DrawCentred(kSavedSummaryY + i, summary[i].bytes);
}

// A record of the best runs, or the sign of none.
void FormRecord(const BestRun& run, bool fastest, TextLine& cell) {
  const AdventureTexts& texts = Texts();
  ClearText(cell);
  if (!run.known) {
    AddText(cell, texts.bestNone);
  } else if (fastest) {
    AddFormatted(cell, texts.bestTime, {TimeText(run.seconds).digits, Number(run.seed).digits});
  } else {
    AddFormatted(cell, texts.bestDefeats,
                 {Number(run.defeats).digits, TimeText(run.seconds).digits});
  }
}

// The best runs: the headings, then a row for each difficulty, each told to
// a screen reader as one line.
void DrawBestRuns(const BestRuns& best) {
  const AdventureTexts& texts = Texts();
  DrawField(kTextX, kBestY, kBestLabelColumns, texts.bestRuns);
  DrawField(kFastestX, kBestY, kBestCellColumns, texts.bestFastest);
  DrawField(kFewestX, kBestY, kBestCellColumns, texts.bestFewest);
  TextLine heading;
  ClearText(heading);
  for (const char* part : {texts.bestRuns, ": ", texts.bestFastest, ", ", texts.bestFewest}) {
    AddText(heading, part);
  }
  Announce(heading.bytes);
  for (int d = 0; d < kDifficultyCount; ++d) {
    const int y = kBestY + 1 + d;
    TextLine fastest;
    TextLine fewest;
    FormRecord(best.fastest[d], true, fastest);
    FormRecord(best.fewestDefeats[d], false, fewest);
    DrawField(kTextX, y, kBestLabelColumns, texts.difficulties[d]);
    DrawField(kFastestX, y, kBestCellColumns, fastest.bytes);
    DrawField(kFewestX, y, kBestCellColumns, fewest.bytes);
    TextLine said;
    ClearText(said);
    for (const char* part : {texts.difficulties[d], ": ", static_cast<const char*>(fastest.bytes),
                             ", ", static_cast<const char*>(fewest.bytes)}) {
      AddText(said, part);
    }
    Announce(said.bytes);
  }
}

// The title's choices: the runs to play, then the settings.
enum class TitleItem : int8_t { Continue, NewGame, Difficulty, Chase };

void FormItem(TitleItem item, const RunSettings& settings, TextLine& line) {
  const AdventureTexts& texts = Texts();
  ClearText(line);
  switch (item) {
    case TitleItem::Continue:
      AddText(line, texts.continueGame);
      break;
    case TitleItem::NewGame:
      AddText(line, texts.newGame);
      break;
    case TitleItem::Difficulty:
      AddFormatted(line, texts.difficultyChoice,
                   {texts.difficulties[static_cast<int>(settings.difficulty)]});
      break;
    case TitleItem::Chase:
      AddFormatted(line, texts.chaseChoice, {texts.chases[static_cast<int>(settings.chase)]});
      break;
  }
}

// Changes a setting one step, either way round.
void Change(TitleItem item, RunSettings& settings, int step) {
  if (item == TitleItem::Difficulty) {
    const int d =
        (static_cast<int>(settings.difficulty) + step + kDifficultyCount) % kDifficultyCount;
    settings.difficulty = static_cast<Difficulty>(d);
  } else if (item == TitleItem::Chase) {
    const int c = (static_cast<int>(settings.chase) + step + kChaseModeCount) % kChaseModeCount;
    settings.chase = static_cast<ChaseMode>(c);
  }
}

}  // namespace

int WrapPath(const char* path, PathLine* lines, int maxLines) {
  int count = 0;
  size_t at = 0;
  const size_t length = std::strlen(path);
  while (at < length && count < maxLines) {
    // The longest piece that fits, ended after a separator where one falls
    // in the line's second half (an earlier one would leave the line all but
    // empty, the name after it too long for the next).
    size_t take = length - at;
    if (take > static_cast<size_t>(kWindowLineColumns)) {
      take = kWindowLineColumns;
      for (size_t n = kWindowLineColumns; n > kWindowLineColumns / 2; --n) {
        if (path[at + n - 1] == '/' || path[at + n - 1] == '\\') {
          take = n;
          break;
        }
      }
    }
    for (size_t i = 0; i < take; ++i) {
      const char c = path[at + i];
      lines[count][i] = c >= ' ' && c < 0x7f ? c : '?';
    }
    lines[count][take] = '\0';
    ++count;
    at += take;
  }
  return count;
}

TitleChoice ShowTitle(const TitleInfo& info, RunSettings& settings) {
  const AdventureTexts& texts = Texts();
  ClearWindow();
  DrawCentred(kTitleY, texts.title);
  if (info.saved != nullptr) DrawSaved(*info.saved, info.ended);
  if (info.problem != SaveProblem::None) {
    DrawLine(kTextX, kSavedY, kWindowLineColumns, ProblemText(info.problem));
    DrawLine(kTextX, kSavedY + 1, kWindowLineColumns,
             info.setAside ? texts.setAside : texts.savesOff);
    DrawPath(kSavedY + 2, info.file, kSavedPathLines);
  }
  TextLine seed;
  ClearText(seed);
  AddFormatted(seed, texts.newSeed, {Number(info.newSeed).digits});
  DrawCentred(kNewSeedY, seed.bytes);
  if (info.best != nullptr) DrawBestRuns(*info.best);
  DrawField(0, kStatusRow, kViewWidth, "");
  DrawField(0, kMessageRow, kViewWidth, "");
  DrawHelp(texts.titleHelp);

  // Continue first when there is a run to go on with.
  const bool canContinue = info.saved != nullptr && !info.ended;
  TitleItem offered[4];
  int count = 0;
  if (canContinue) offered[count++] = TitleItem::Continue;
  offered[count++] = TitleItem::NewGame;
  offered[count++] = TitleItem::Difficulty;
  offered[count++] = TitleItem::Chase;
  int chosen = 0;
  for (;;) {
    for (int i = 0; i < count; ++i) {
      TextLine item;
      FormItem(offered[i], settings, item);
      DrawField(kChoiceX, kChoiceFirstY + i, kCursorColumns, i == chosen ? texts.cursor : "");
      DrawField(kChoiceX + kCursorColumns, kChoiceFirstY + i, kTitleOptionColumns, item.bytes);
    }
    TextLine said;
    FormItem(offered[chosen], settings, said);
    Announce(said.bytes);
    const TitleItem item = offered[chosen];
    switch (ReadMenuKey()) {
      case MenuKey::Ended:
        return TitleChoice::Ended;
      case MenuKey::Cancel:
        return TitleChoice::Quit;
      case MenuKey::Confirm:
        if (item == TitleItem::Continue) return TitleChoice::Continue;
        if (item == TitleItem::NewGame) return TitleChoice::NewGame;
        Change(item, settings, 1);
        break;
      case MenuKey::Left:
        Change(item, settings, -1);
        break;
      case MenuKey::Right:
        Change(item, settings, 1);
        break;
      case MenuKey::Up:
        chosen = (chosen + count - 1) % count;
        break;
      case MenuKey::Down:
        chosen = (chosen + 1) % count;
        break;
      default:
        break;
    }
  }
}

bool ShowHelp(const char* saveFile) {
  const AdventureTexts& texts = Texts();
  ClearWindow();
  DrawCentred(0, texts.helpTitle);
  const char* queen = gEnemyTemplates[kQueen].symbol;
  const char* king = gEnemyTemplates[kKing].symbol;
  int y = kHelpGoalY;
  for (const char* goal : texts.helpGoal) {
    TextLine line;
    ClearText(line);
    AddFormatted(line, goal, {queen, king});
    DrawLine(kTextX, y++, kWindowLineColumns, line.bytes);
  }
  y = kHelpKeysY;
  for (const char* keys : texts.helpKeys) DrawLine(kTextX, y++, kWindowLineColumns, keys);
  DrawLine(kTextX, kHelpBattleY, kWindowLineColumns, texts.helpBattle);
  // What attack-up, defense-up and a herb give this hero now, and the herbs
  // he carries, beside the abilities and fleeing, which have no number.
  const int most = gHero.stats[kStatMaxHp];
  const int numbers[kCommandCount][2] = {
      {0, 0},
      {EffectRaise(gHero.stats[kStatAttack], kAttackUpShare), kStatusStartTurns},
      {EffectRaise(gHero.stats[kStatDefense], kDefenseUpShare), kStatusStartTurns},
      {most * kHerbHealShare / 100, gAdventure.herbs},
      {0, 0}};
  y = kHelpBattleY + 1;
  for (int i = 0; i < kCommandCount; ++i) {
    TextLine line;
    ClearText(line);
    AddFormatted(line, texts.helpCommands[i],
                 {Number(numbers[i][0]).digits, Number(numbers[i][1]).digits});
    DrawLine(kTextX, y++, kWindowLineColumns, line.bytes);
  }
  DrawLine(kTextX, kHelpSaveY, kWindowLineColumns,
           saveFile != nullptr ? texts.helpSave : texts.helpNoSave);
  if (saveFile != nullptr) DrawPath(kHelpSaveY + 1, saveFile, kHelpPathLines);
  DrawLine(0, kMessageRow, kViewWidth, texts.helpBack);
  DrawHelp("");
  return ReadMenuKey() != MenuKey::Ended;
}

bool ShowMessageLog() {
  const AdventureTexts& texts = Texts();
  const int count = gAdventureView.rememberedCount;
  // How many of the newest are below the log's last row.
  int below = 0;
  const int most = count > kMessagesRows ? count - kMessagesRows : 0;
  ClearWindow();
  DrawCentred(kMessagesTitleY, texts.logTitle);
  DrawField(0, kMessageRow, kViewWidth, "");
  DrawHelp(texts.logHelp);
  if (count == 0) DrawLine(kTextX, kMessagesFirstY, kWindowLineColumns, texts.logEmpty);
  int said = -1;  // the first and last shown as told, to tell only what scrolls in
  int saidLast = -1;
  for (;;) {
    const int last = count - 1 - below;
    const int first = last - kMessagesRows + 1 > 0 ? last - kMessagesRows + 1 : 0;
    for (int row = 0; row < kMessagesRows && count > 0; ++row) {
      const int n = first + row;
      DrawField(kTextX, kMessagesFirstY + row, kWindowLineColumns,
                n <= last ? RememberedMessage(n) : "");
    }
    for (int n = first; n <= last; ++n) {
      if (n < said || n > saidLast) Announce(RememberedMessage(n));
    }
    said = first;
    saidLast = last;
    switch (ReadMenuKey()) {
      case MenuKey::Ended:
        return false;
      case MenuKey::Up:
        if (below < most) ++below;
        break;
      case MenuKey::Down:
        if (below > 0) --below;
        break;
      default:
        return true;
    }
  }
}
