// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The run's chance: a small mixing generator (the golden-ratio step with a
// finalizer), good enough to shuffle a handful of foes and to roll their
// choices, and the same on every platform.
#include "adventure/run_chance.h"

namespace {

uint32_t Mix(uint32_t z) {
  z ^= z >> 16;
  z *= 0x85ebca6bu;
  z ^= z >> 13;
  z *= 0xc2b2ae35u;
  z ^= z >> 16;
  return z;
}

}  // namespace

uint32_t NextChance(uint32_t& state) {
  state += 0x9e3779b9u;
  return Mix(state);
}

int DrawChance(uint32_t& state, int count) {
  if (count < 1) return 0;
  return static_cast<int>(NextChance(state) % static_cast<uint32_t>(count));
}

bool ChanceOf(uint32_t& state, int percent) { return DrawChance(state, 100) < percent; }

uint32_t ChanceStart(uint32_t seed, uint32_t purpose) {
  return Mix(seed ^ Mix(purpose * 0x27d4eb2du));
}

uint32_t DrawSeed(int64_t clockSeconds, uint64_t salt) {
  uint32_t state = Mix(static_cast<uint32_t>(clockSeconds) ^ static_cast<uint32_t>(salt)) ^
                   Mix(static_cast<uint32_t>(salt >> 32) ^
                       static_cast<uint32_t>(static_cast<uint64_t>(clockSeconds) >> 32));
  return NextChance(state) % kMostDrawnSeed + 1;
}
