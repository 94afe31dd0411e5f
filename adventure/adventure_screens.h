// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's screens over the whole window: the title, with the saved
// run, the choice to go on with it or start anew, the settings of a new game
// and the world's best runs; the help; and the message log.
#pragma once

#include "adventure/adventure_save.h"
#include "adventure/adventure_texts.h"
#include "adventure/best_runs.h"

enum class TitleChoice : int8_t { Continue, NewGame, Quit, Ended };

// What the title says.
struct TitleInfo {
  const RunRecord* saved;  // the save found, or null
  bool ended;              // the saved run has seen the ending: only a new game is offered
  SaveProblem problem;     // a save that cannot be played, or None
  const char* file;        // that save: its new name when set aside, else where it stands
  bool setAside;
  uint32_t newSeed;      // the seed a new game plays
  const BestRuns* best;  // the world's best runs
};

// Shows the title and answers the player's choice: Continue (a save that can
// be continued), New game, Quit (Esc or X), or Ended when input ends. The
// difficulty (for a new game) and the chase (for either) start as `settings`
// has them and are left there as the player set them.
TitleChoice ShowTitle(const TitleInfo& info, RunSettings& settings);

// The help over the window: the goal, the keys, the battle commands and
// where the run is saved (`saveFile`; null when it cannot be), until a key
// is pressed. False when input ended instead. The caller draws the view again.
bool ShowHelp(const char* saveFile);

// The run's messages over the window, the newest at the bottom, scrolled with
// Up and Down, until another key. False when input ended instead. The caller
// draws the view again.
bool ShowMessageLog();

// A path as lines of at most kWindowLineColumns, broken after a '/' or '\\'
// in the line's second half where there is one (else where the line ends),
// at most `maxLines` of them, the last cut short when the path is longer. It
// is the file system's bytes, so any byte that is not printable ASCII shows
// as '?' (standard error names it exactly). Answers the lines it filled.
using PathLine = char[kWindowLineColumns + 1];
int WrapPath(const char* path, PathLine* lines, int maxLines);
