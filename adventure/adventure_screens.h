// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's screens over the whole window: the title, with the saved
// run and the choice to go on with it or start anew; and the help.
#pragma once

#include "adventure/adventure_save.h"

enum class TitleChoice : int8_t { Continue, NewGame, Quit, Ended };

// What the title says.
struct TitleInfo {
  const RunRecord* saved;  // the save found, or null
  bool ended;              // the saved run has seen the ending: only a new game is offered
  SaveProblem problem;     // a save that cannot be played, or None
  const char* file;        // that save: its new name when set aside, else where it stands
  bool setAside;
};

// Shows the title and answers the player's choice: Continue (a save that can
// be continued), New game, Quit (Esc or X), or Ended when input ends.
TitleChoice ShowTitle(const TitleInfo& info);

// The help over the window: the goal, the keys, the battle commands and
// where the run is saved (`saveFile`; null when it cannot be), until a key
// is pressed. False when input ended instead. The caller draws the view again.
bool ShowHelp(const char* saveFile);
