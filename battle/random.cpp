// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The linear congruential random source.
#include "battle/random.h"

namespace {

constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;
constexpr int kOutputShift = 16;  // the low bits of an LCG repeat too soon to use

}  // namespace

uint32_t gRandomState = kRandomStartState;

int NextRandom() {
  gRandomState = gRandomState * kMultiplier + kIncrement;  // wraps modulo 2^32
  return static_cast<int>((gRandomState >> kOutputShift) & static_cast<uint32_t>(kRandomMax));
}

void ResetRandom() { gRandomState = kRandomStartState; }
