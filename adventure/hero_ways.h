// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Where the hero can walk, for the battle simulation's way to the bosses and
// for whoever plays the adventure by program: his places breadth first by
// his own step rule (StepHero, which draws nothing) and the transitions'
// entry edges, on the world grid as it stands. Not for the game's own turn:
// it allocates.
#pragma once

#include <cstddef>
#include <vector>

struct HeroSpot {
  int area;
  int x;
  int y;
};

constexpr int kUnwalked = -1;

// The steps the hero takes from the nearest of the seeds to each of his
// places, kUnwalked where he never comes; by HeroSpotIndex. The hero's record
// is as it was afterwards.
std::vector<int> WalkFrom(const std::vector<HeroSpot>& seeds);
size_t HeroSpotIndex(int area, int x, int y);

// The fewest steps to a place where the hero meets a two-column figure at
// window position (x, y) of the area, kUnwalked when there is none.
int StepsToMeet(const std::vector<int>& steps, int area, int x, int y);

// The ways from where the hero stands: the steps to each place, and the
// direction code of the first step of a shortest way there (0 for his own).
struct HeroWays {
  std::vector<int> steps;
  std::vector<int> firstKey;
};
HeroWays WaysFromHero();
// The first step's code of a shortest of those ways to a place where he
// meets a two-column figure at (x, y) of the area; 0 when none leads there.
int KeyToMeet(const HeroWays& ways, int area, int x, int y);
