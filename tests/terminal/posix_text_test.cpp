// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The POSIX backend's text conversions between UTF-8 and Shift_JIS.
#include <gtest/gtest.h>

#include <string>

#include "console/device.h"
#include "worldtool/tool_text.h"

namespace {

struct Conversion {
  std::string text;  // what was written
  size_t used;       // input bytes taken
};

// The capacity may be less than 64 to test a full output, but not more, since out holds 64 bytes.
// The text is built from the returned length, so no terminating zero is needed.
Conversion ToShiftJis(const std::string& utf8, size_t capacity = 64) {
  char out[64];
  size_t used = 0;
  size_t n = ConvertUtf8ToShiftJis(utf8.data(), utf8.size(), out, capacity, &used);
  return {std::string(out, n), used};
}

Conversion ToUtf8(const std::string& shiftJis) {
  char out[64];
  size_t used = 0;
  size_t n = ConvertShiftJisToUtf8(shiftJis.data(), shiftJis.size(), out, sizeof out, &used);
  return {std::string(out, n), used};
}

// Used counts the input of whole converted characters only. "a木" takes 1 + 3 = 4 bytes and gives 1
// + 2 = 3. With room for 3 bytes, the first 木 fills 2 and the second does not fit in the 1 left,
// so used stays at 3 and half a character is never written.
TEST(PosixTextTest, Utf8ToShiftJisStopsAtTheFirstCharacterWithoutAForm) {
  struct Case {
    const char* name;
    std::string utf8;
    size_t capacity;
    std::string shiftJis;
    size_t used;
  } cases[] = {
      {"ascii and kanji", "a\xe6\x9c\xa8", 64, "a\x96\xd8", 4},  // a木
      {"both wave dashes", "\xe3\x80\x9c\xef\xbd\x9e", 64, "\x81\x60\x81\x60", 6},
      {"euro sign has none", "\xe6\x9c\xa8\xe2\x82\xac!", 64, "\x96\xd8", 3},  // 木€!
      {"broken utf-8", "a\xe6\x9c", 64, "a", 1},
      {"output full", "\xe6\x9c\xa8\xe6\x9c\xa8", 3, "\x96\xd8", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Conversion got = ToShiftJis(c.utf8, c.capacity);
    EXPECT_EQ(got.text, c.shiftJis);
    EXPECT_EQ(got.used, c.used);
  }
}

TEST(PosixTextTest, ShiftJisToUtf8StopsAtABrokenCharacter) {
  EXPECT_EQ(ToUtf8("\x81\x9c#").text, "\xe2\x97\x8f#");  // ●#
  // The lone lead byte is not counted as used, so a caller can tell where the conversion stopped.
  const Conversion cut = ToUtf8("#\x81");                // a lead byte without its trail
  EXPECT_EQ(cut.text, "#");
  EXPECT_EQ(cut.used, 1u);
}

}  // namespace
