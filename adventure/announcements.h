// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What the game tells a screen reader beside its screen (console.h:
// Announce), in the language of the adventure's texts: the area entered and
// the bosses' marks there, what lies around the hero when the player asks,
// and the adventure's enemies. The walking game tells the same, where it
// has it. Views call these as they draw; no rule does.
#pragma once

#include <cstddef>

#include "adventure/adventure_view.h"

// "Area 7.", then the mark of each boss standing in the area and where.
void AnnounceArea();
// The way in each direction (how many steps, then a wall or the next area),
// then the marks, the enemies out in the area and the herbs lying there,
// each with where it stands.
void AnnounceSurroundings();
// How many enemies are out in the hero's area, and how many herbs lie there.
void AnnounceEnemyCount();

// Announces `text` unless it is what `last` holds, then keeps it there: for
// a row redrawn unchanged (the status row, the foe's hit points).
void AnnounceChange(char (&last)[kAdventureTextSize], const char* text);
