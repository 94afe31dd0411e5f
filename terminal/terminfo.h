// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The terminal's abilities as the terminfo database states them, read through
// ncurses' terminfo library (the low-level database reader; curses' screen
// handling stays unused), with the name table as the fallback.
#pragma once

#include "protocol/terminal_abilities.h"

// Fills `abilities` with what the terminfo entry for `term` states: each of
// the presenter's sequences with numbers where the entry spells it the same,
// and the entry's own strings for the others. Whether the terminal repeats
// any character, which no entry can state, is kept as `abilities` had it
// where the entry grants REP. False, leaving `abilities` as it was, when
// `term` is null or empty, or the database (or no database) has no entry for
// it.
bool ReadTerminfoAbilities(const char* term, TerminalAbilities& abilities);

// What the terminal named `term` understands: its terminfo entry's word where
// there is one, else the name table's (TerminalAbilitiesFor).
TerminalAbilities TerminalAbilitiesOf(const char* term);
