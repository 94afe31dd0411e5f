// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Outside text for a terminal: whole characters as they are, everything a
// terminal would act on, and every byte that is no character, as \xNN.
#include "console/shown_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Checks both forms of ShowText against tables of cases: the one that returns a string, and the
// one that writes into a caller's buffer and returns the length written. The first table fixes
// which bytes pass unchanged and which turn into escapes, the second what is dropped when the room
// runs out. Each row is traced by name, so a failure tells which case broke.
TEST(ShownTextTest, ControlsAndBytesThatAreNoCharacterAreEscaped) {
  struct Case {
    const char* name;
    std::string text;
    // This affects only the line feed: with it set, an ESC in the same text is still escaped.
    bool keepLineBreaks;
    std::string shown;
  } cases[] = {
      {"plain text", "Hero_Info/a b.txt", false, "Hero_Info/a b.txt"},
      {"Japanese and other characters", "勇者 ★ é", false, "勇者 ★ é"},
      {"a window title (OSC)", "\x1b]0;PWNED\x07", false, "\\x1B]0;PWNED\\x07"},
      {"colours (CSI)", "\x1b[31;41mred", false, "\\x1B[31;41mred"},
      {"a C1 CSI written as UTF-8", "\xc2\x9bJ", false, "\\xC2\\x9BJ"},
      {"a raw C1 byte", "\x9bJ", false, "\\x9BJ"},
      {"the last C1 and the first character after it", "\xc2\x9f\xc2\xa0", false,
       "\\xC2\\x9F\xc2\xa0"},
      {"DEL", "a\x7f", false, "a\\x7F"},
      {"NUL inside", std::string("a\0b", 3), false, "a\\x00b"},
      {"tab and carriage return", "a\tb\rc", false, "a\\x09b\\x0Dc"},
      {"a line break in one line's text", "a\nb", false, "a\\x0Ab"},
      {"a line break kept in text of lines", "a\nb\n", true, "a\nb\n"},
      {"other controls with line breaks kept", "a\x1b\n", true, "a\\x1B\n"},
      {"an overlong form", "\xc0\xaf", false, "\\xC0\\xAF"},
      {"a surrogate", "\xed\xa0\x80", false, "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},
      {"a sequence cut at the end", "\xe3\x81", false, "\\xE3\\x81"},
      {"a sequence cut by a character",
       "\xe3\x81"
       "a",
       false, "\\xE3\\x81a"},
      {"Shift_JIS bytes", "\x82\xa0", false, "\\x82\\xA0"},
      {"an escape typed as text stays as it is", "\\x1B", false, "\\x1B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second pass needs the same flag, or a line feed kept by the first pass would be escaped
    // by the second.
    EXPECT_EQ(ShowText(c.text, c.keepLineBreaks), c.shown);
    // Shown text shows as itself: showing twice changes nothing.
    EXPECT_EQ(ShowText(c.shown, c.keepLineBreaks), c.shown);
  }
}

// A text cut to fit is cut between characters and escapes, never inside one.
TEST(ShownTextTest, WhatDoesNotFitIsLeftOutWhole) {
  struct Case {
    const char* name;
    std::string text;
    // The capacity counts the closing NUL. An escape takes four bytes, so "a" with one escape
    // needs 1 + 4 + 1 = 6; the kanji takes three in UTF-8, so "a" with it needs 5.
    size_t capacity;
    std::string shown;
  } cases[] = {
      {"room for all", "ab", 3, "ab"},
      {"one byte short of the NUL", "ab", 2, "a"},
      {"an escape that does not fit", "a\x1b", 5, "a"},
      {"an escape that just fits", "a\x1b", 6, "a\\x1B"},
      {"a character that does not fit", "a勇", 4, "a"},
      {"a character that just fits", "a勇", 5, "a勇"},
      {"room for the NUL alone", "a", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char out[16];
    // The filler makes a stray write visible. The largest capacity is 6, so the byte checked at
    // out[c.capacity] lies inside the 16.
    std::fill(std::begin(out), std::end(out), '#');
    const size_t written = ShowText(c.text.data(), c.text.size(), out, c.capacity);
    EXPECT_EQ(std::string(out, written), c.shown);
    EXPECT_EQ(out[written], '\0');
    EXPECT_EQ(out[c.capacity], '#') << "nothing is written past the room given";
  }
}

}  // namespace
