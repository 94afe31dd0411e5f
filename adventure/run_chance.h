// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The run's own chance: a random source of the adventure's, apart from the
// rules' one (battle/random.h), which starts where it always does and is never
// reseeded. A run's seed starts it, so the same seed makes the same run: which
// placed foe is which kind, where the herbs lie, and the foes' choices.
#pragma once

#include <cstdint>

// The most a drawn seed has, so that a player can read it and type it back.
constexpr uint32_t kMostDrawnSeed = 999999;

// The next value of a chance whose state is `state`, which it advances.
uint32_t NextChance(uint32_t& state);
// A value in 0 .. count - 1 (0 for a count below 1).
int DrawChance(uint32_t& state, int count);
// Whether a draw falls within `percent` of a hundred.
bool ChanceOf(uint32_t& state, int percent);

// The state a run's chance starts from for `seed`; a purpose apart (the foes'
// kinds, the herbs, the foes' choices) gives each its own sequence, so one
// never shifts another.
uint32_t ChanceStart(uint32_t seed, uint32_t purpose);
enum ChancePurpose : uint32_t { kChanceKinds = 1, kChanceHerbs = 2, kChanceChoices = 3 };

// A new run's seed, 1 to kMostDrawnSeed, from the wall clock and a value of
// the caller's (where the save lives, say), so that two runs begun in the same
// second of two worlds differ.
uint32_t DrawSeed(int64_t clockSeconds, uint64_t salt);
