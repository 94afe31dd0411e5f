// The map command: the whole world as one SVG picture, for any browser.
#pragma once

#include <string>

#include "worldtool/reach.h"
#include "worldtool/world_load.h"

// The world in the game's state as an SVG document: walls and floor, each
// character as text, the areas outlined and numbered, the hero's start, the
// Queen, the King and the gate marked, and, with `reach`, the places the hero
// reaches shaded by whether the gate must be open first.
std::string DrawWorldSvg(const WorldFacts& facts, const HeroReach* reach);

// Loads the world in `folder` and writes its picture to `output`, or to `out`
// when `output` is empty or "-". A world with errors is still drawn, with a
// note on `err`. Answers the exit status.
int RunMap(const std::string& folder, bool reach, const std::string& output, std::string& out,
           std::string& err);
