// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The Queen's and the King's markers, and the gate they open.
#pragma once

#include "world/world_grid.h"

// Writes the symbol in bright white at the placement, then opens the gate.
void DrawBossMarker(const char* symbol, const Placement& placement);
// Blanks the gate block: two rows by ten columns at the top of the gate's area.
// Does nothing while the gate is sealed.
void OpenGate();
// Whether every cell of the gate block inside the grid is free: the gate
// stands open. False for a gate area that names no area.
bool GateOpen();

// While set, OpenGate leaves the grid as it is: the adventure mode opens the
// gate when the Queen falls, not when her area is entered. The plain game
// never sets it.
extern bool gGateSealed;
void ResetGate();

constexpr int kGateRows = 2;
constexpr int kGateColumns = 10;
