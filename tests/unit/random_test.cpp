// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Tests of the random source: its fixed sequence, its reset and its range.
#include "battle/random.h"

#include <gtest/gtest.h>

#include "frame/game_state.h"

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGameState(); }
};

// The first values of a fresh run.
constexpr int kSequence[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};

TEST_F(RandomTest, RandomSequenceStartsWithKnownValues) {
  for (int value : kSequence) EXPECT_EQ(NextRandom(), value);
}

TEST_F(RandomTest, ResetStartsTheSequenceAgain) {
  NextRandom();
  NextRandom();
  ResetGameState();
  EXPECT_EQ(NextRandom(), 41);
  EXPECT_EQ(NextRandom() % 6, 5);
}

TEST_F(RandomTest, RandomValuesStayInFifteenBits) {
  for (int i = 0; i < 100000; ++i) {
    int value = NextRandom();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, kRandomMax);
  }
}

}  // namespace
