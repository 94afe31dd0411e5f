// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// One reset for all of the game's global state, for tests.
#pragma once

// Puts every global of the game back to its value at program start: console
// variables and screen, world grid, placements and gate, records, random
// state, status effects and the adventure mode's run and view,
// language and save folder.
void ResetGameState();
