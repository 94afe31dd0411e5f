// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The game's one random source: a linear congruential generator that starts
// at 1 and is never reseeded, so every run draws the same sequence.
#pragma once

#include <cstdint>

constexpr uint32_t kRandomStartState = 1;
constexpr int kRandomMax = 32767;

extern uint32_t gRandomState;

// Advances the state once and returns a value in 0..kRandomMax.
int NextRandom();

void ResetRandom();
