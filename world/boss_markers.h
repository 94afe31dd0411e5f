// The Queen's and the King's markers, and the gate they open.
#pragma once

#include "world/world_grid.h"

// Writes the symbol in bright white at the placement, then opens the gate.
void DrawBossMarker(const char* symbol, const Placement& placement);
// Blanks the gate block: two rows by ten columns at the top of the gate's area.
void OpenGate();

constexpr int kGateRows = 2;
constexpr int kGateColumns = 10;
