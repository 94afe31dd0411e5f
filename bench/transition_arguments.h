// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The arguments every transition benchmark takes: the world, the direction,
// then the measured terminal, each combination once.
#pragma once

#include <benchmark/benchmark.h>

#include <iterator>

#include "support/transition_crossings.h"

inline void TransitionArguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"world", "direction", "term"})
      ->ArgsProduct({{test::kTestWorld, test::kShippedWorld, test::kRandomAsciiWorld},
                     {test::kRight, test::kLeft, test::kUp, test::kDown},
                     benchmark::CreateDenseRange(0, std::size(test::kMeasuredTerminals) - 1, 1)});
}
