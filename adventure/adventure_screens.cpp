// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The title and the help, drawn over the window's rows: the title with the
// saved run above the choices and what became of a save that cannot be
// played below them; the help a line for each thing to know.
#include "adventure/adventure_screens.h"

#include <cstring>
#include <initializer_list>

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
constexpr int kTitleY = 2;
constexpr int kSavedY = 5;
constexpr int kChoiceFirstY = 9;
constexpr int kChoiceX = 22;
constexpr int kNoteY = 13;

// The help's rows.
constexpr int kHelpGoalY = 2;
constexpr int kHelpKeysY = 5;
constexpr int kHelpBattleY = 9;
constexpr int kHelpSaveY = 15;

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

// A path over as many lines as it takes, from row y on, up to the window's
// last row. It is the file system's bytes, so any byte that is not ASCII
// shows as '?' (standard error names it exactly).
void DrawPath(int y, const char* path) {
  char line[kWindowLineColumns + 1];
  size_t n = 0;
  for (const char* c = path; *c != '\0' && y < kAreaHeight; ++c) {
    line[n++] = *c >= ' ' && *c < 0x7f ? *c : '?';
    if (n == kWindowLineColumns || c[1] == '\0') {
      line[n] = '\0';
      DrawLine(kTextX, y++, kWindowLineColumns, line);
      n = 0;
    }
  }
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
}

}  // namespace

TitleChoice ShowTitle(const TitleInfo& info) {
  const AdventureTexts& texts = Texts();
  ClearWindow();
  DrawCentred(kTitleY, texts.title);
  if (info.saved != nullptr) DrawSaved(*info.saved, info.ended);
  if (info.problem != SaveProblem::None) {
    DrawLine(kTextX, kNoteY, kWindowLineColumns, ProblemText(info.problem));
    DrawLine(kTextX, kNoteY + 1, kWindowLineColumns,
             info.setAside ? texts.setAside : texts.savesOff);
    DrawPath(kNoteY + 2, info.file);
  }
  DrawField(0, kStatusRow, kViewWidth, "");
  DrawField(0, kMessageRow, kViewWidth, "");
  DrawHelp(texts.titleHelp);

  // Continue first when there is a run to go on with.
  const bool canContinue = info.saved != nullptr && !info.ended;
  const char* offered[2];
  int count = 0;
  if (canContinue) offered[count++] = texts.continueGame;
  offered[count++] = texts.newGame;
  int chosen = 0;
  for (;;) {
    for (int i = 0; i < count; ++i) {
      DrawField(kChoiceX, kChoiceFirstY + i, kCursorColumns, i == chosen ? texts.cursor : "");
      DrawField(kChoiceX + kCursorColumns, kChoiceFirstY + i, kCommandColumns, offered[i]);
    }
    Announce(offered[chosen]);
    switch (ReadMenuKey()) {
      case MenuKey::Ended:
        return TitleChoice::Ended;
      case MenuKey::Cancel:
        return TitleChoice::Quit;
      case MenuKey::Confirm:
        return canContinue && chosen == 0 ? TitleChoice::Continue : TitleChoice::NewGame;
      case MenuKey::Up:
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
  // What attack-up and defense-up give this hero now, beside the abilities
  // and fleeing, which have no number.
  const int raises[kCommandCount] = {0, EffectRaise(gHero.stats[kStatAttack], kAttackUpShare),
                                     EffectRaise(gHero.stats[kStatDefense], kDefenseUpShare), 0};
  y = kHelpBattleY + 1;
  for (int i = 0; i < kCommandCount; ++i) {
    TextLine line;
    ClearText(line);
    AddFormatted(line, texts.helpCommands[i],
                 {Number(raises[i]).digits, Number(kStatusStartTurns).digits});
    DrawLine(kTextX, y++, kWindowLineColumns, line.bytes);
  }
  DrawLine(kTextX, kHelpSaveY, kWindowLineColumns,
           saveFile != nullptr ? texts.helpSave : texts.helpNoSave);
  if (saveFile != nullptr) DrawPath(kHelpSaveY + 1, saveFile);
  DrawLine(0, kMessageRow, kViewWidth, texts.helpBack);
  DrawHelp("");
  return ReadMenuKey() != MenuKey::Ended;
}
