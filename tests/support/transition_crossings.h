// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The area crossings the transition benchmarks and the presenter's tests play:
// the worlds they run on and where the hero stands before each of the four
// directions.
#pragma once

#include <cstdint>
#include <filesystem>

#include "characters/hero.h"
#include "console/console.h"
#include "exploration/area_transitions.h"
#include "exploration/hero_movement.h"
#include "frame/game_state.h"
#include "frame/startup.h"
#include "world/area_view.h"
#include "world/world_grid.h"

namespace test {

enum World : int64_t { kTestWorld = 0, kShippedWorld = 1, kRandomAsciiWorld = 2 };

// The terminals the transition benchmarks measure, by TERM: the terminal
// programs most used, the multiplexers, the Linux console and the oldest
// names.
inline const char* const kMeasuredTerminals[] = {
    "xterm-256color", "alacritty",   "st-256color",   "rxvt-unicode-256color",
    "foot",           "xterm-kitty", "tmux-256color", "screen-256color",
    "linux",          "vt100",       "dumb",
};
enum Direction : int64_t { kRight = 0, kLeft = 1, kUp = 2, kDown = 3 };

struct Crossing {
  const char* name;
  int16_t area;
  uint16_t x, y;
  void (*enter)();
};
inline const Crossing kCrossings[] = {
    {"right", 7, 57, 12, EnterAreaRight},
    {"left", 8, 0, 12, EnterAreaLeft},
    {"up", 7, 30, 0, EnterAreaAbove},
    {"down", 4, 30, 19, EnterAreaBelow},
};

// Walls of '#' at random on a third of the cells, the same world every run.
inline void FillRandomAsciiWalls() {
  uint32_t state = 12345;
  for (uint8_t& cell : gWorldGrid) {
    state = state * 1103515245u + 12345u;
    cell = ((state >> 16) % 3 == 0) ? '#' : kFreeCell;
  }
}

// Starts the game afresh on `world` with the hero before `direction`'s edge,
// the area and the hero drawn; the installed device has not shown them yet.
inline void SetUpCrossing(int64_t world, int64_t direction) {
  const char* folder = world == kShippedWorld ? KINGSGATE_SOURCE_DIR "/data"
                                              : KINGSGATE_SOURCE_DIR "/tests/fixtures/e2e_world";
  std::filesystem::current_path(folder);
  ResetGameState();
  StartUp();
  if (world == kRandomAsciiWorld) FillRandomAsciiWalls();
  const Crossing& crossing = kCrossings[direction];
  gHero.area = static_cast<uint16_t>(crossing.area);
  gHero.x = crossing.x;
  gHero.y = crossing.y;
  MoveCursorTo(0, 0);
  DrawArea();
  MoveCursorTo(gHero.x, gHero.y);
  PutText(kHeroGlyph);
}

}  // namespace test
