// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The map command: the whole world as one SVG picture, for any browser.
#pragma once

#include <string>

#include "worldtool/reach.h"
#include "worldtool/world_load.h"

struct MapOptions {
  bool reach = false;      // shade where the hero can go
  bool adventure = false;  // the adventure's enemies, and its rule for the gate
  std::string output;      // the file to write; empty or "-" for standard output
};

// The world in the game's state as an SVG document: walls and floor, each
// character as text, the areas outlined and numbered, the hero's start, the
// Queen, the King and the gate marked, and a legend below. With `reach`, the
// places the hero reaches are shaded by whether the gate must be open first;
// for the adventure, its enemies stand at their homes.
std::string DrawWorldSvg(const WorldFacts& facts, const MapOptions& options,
                         const HeroReach* reach);

// Loads the world in `folder` and writes its picture as the options ask. A
// world with errors is still drawn, with a note on `err`. Answers the exit
// status.
int RunMap(const std::string& folder, const MapOptions& options, std::string& out,
           std::string& err);
