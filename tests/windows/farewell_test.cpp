// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The text left on the user's console when the game ends: where its lines are
// cut, and when the game waits for a key before its window closes.
#include "windows/farewell.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FarewellTest, ALineTakesWhatFitsInItsColumns) {
  struct Case {
    const char* name;
    std::wstring text;
    int columns;
    size_t expected;
  } cases[] = {
      {"a short line, to its line feed", L"abc\ndef", 10, 3},
      {"a long line, cut at the width", L"abcdefghij", 4, 4},
      {"full-width characters take two columns", L"\u4e16\u754c\u4e16", 5, 2},
      {"one that would overhang goes to the next line", L"ab\u4e16", 3, 2},
      {"half-width katakana take one", L"\uff71\uff72\uff73", 2, 2},
      {"a surrogate pair stays whole", L"a\U00020000b", 3, 3},
      {"a character wider than the line still goes on it", L"\u4e16x", 1, 1},
      {"an empty line", L"\nabc", 5, 0},
      {"the text's end", L"ab", 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnitsOnLine(c.text.data(), c.text.size(), c.columns), c.expected);
  }
}

TEST(FarewellTest, OnlyAWindowOfTheGamesOwnWaitsForAKey) {
  struct Case {
    const char* name;
    unsigned long attached;
    bool terminal;
    bool textLeft;
    bool waits;
  } cases[] = {
      {"started from Explorer, an error to read", 1, false, true, true},
      {"started from a command prompt", 2, false, true, false},
      {"under Wine, in the terminal it runs in", 1, true, true, false},
      {"nothing left to read", 1, false, false, false},
      {"a console that cannot tell", 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WaitsBeforeClosing(c.attached, c.terminal, c.textLeft), c.waits);
  }
}

}  // namespace
