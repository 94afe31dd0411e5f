// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The emulated console buffer decodes writes as the code page 932 console does.
#include "console/screen_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class ScreenBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearScreenBuffer(screen_); }
  // Passes the length along, so a NUL in the text would be written like other bytes.
  void Write(const std::string& bytes) { WriteToScreen(screen_, bytes.data(), bytes.size()); }
  // Takes the row before the column, the reverse of MoveScreenCursor. The result is built from the
  // returned length, and the buffer has one byte more than a full row.
  std::string Row(int y, int x, int columns) {
    char out[kScreenColumns + 1];
    return std::string(out, ReadScreenRow(screen_, y, x, columns, out, sizeof out));
  }
  ScreenBuffer screen_;
};

TEST_F(ScreenBufferTest, DoubleByteCharacterTakesTwoColumnsAndSingleBytesOne) {
  // The literal is split because a hex escape runs on over further hex digits, and 'b' is one.
  Write(
      "a\x81\x9c"
      "b");
  EXPECT_EQ(screen_.cursorX, 4);
  EXPECT_EQ(screen_.cells[0][1].kind, kCellLead);
  EXPECT_EQ(screen_.cells[0][2].kind, kCellTrail);
  EXPECT_EQ(Row(0, 0, 4),
            "a\x81\x9c"
            "b");
}

TEST_F(ScreenBufferTest, LineBreakGoesToColumnZeroOfNextRowAndErasesNothing) {
  Write("xyz");
  MoveScreenCursor(screen_, 0, 0);
  Write("A\nB");
  // The cells behind the "A" keep "yz", since a break moves the cursor without clearing the rest
  // of the row.
  EXPECT_EQ(Row(0, 0, 3), "Ayz");
  EXPECT_EQ(Row(1, 0, 1), "B");
  EXPECT_EQ(screen_.cursorX, 1);
  EXPECT_EQ(screen_.cursorY, 1);
}

TEST_F(ScreenBufferTest, ControlBytesAreOneColumnCharacters) {
  // Tab, CR, ESC and DEL each fill one cell, in contrast to the line feed, which moves the cursor.
  Write(std::string("\t\r\x1b\x7f", 4));
  EXPECT_EQ(screen_.cursorX, 4);
  EXPECT_EQ(screen_.cursorY, 0);
}

TEST_F(ScreenBufferTest, TextPastTheRightEdgeWraps) {
  MoveScreenCursor(screen_, kScreenColumns - 1, 0);
  Write("ab");
  EXPECT_EQ(screen_.cells[0][kScreenColumns - 1].byte, 'a');
  EXPECT_EQ(screen_.cells[1][0].byte, 'b');
}

TEST_F(ScreenBufferTest, DoubleByteCharacterNeverStraddlesTheEdge) {
  MoveScreenCursor(screen_, kScreenColumns - 1, 2);
  Write("\x81\xa1");
  // With one column left the character does not fit, so that column is blanked and both halves go
  // to columns 0 and 1 of the next row, leaving the cursor at 2.
  EXPECT_EQ(screen_.cells[2][kScreenColumns - 1].byte, ' ');
  EXPECT_EQ(screen_.cells[3][0].kind, kCellLead);
  EXPECT_EQ(screen_.cursorX, 2);
  EXPECT_EQ(screen_.cursorY, 3);
}

TEST_F(ScreenBufferTest, LeadByteWithoutTrailIsOneColumn) {
  Write("\x81");
  // A lead byte at the end of one write is not held back for the next, so these two bytes do not
  // join into a character.
  Write("\x9c");
  EXPECT_EQ(screen_.cells[0][0].kind, kCellSingle);
  EXPECT_EQ(screen_.cells[0][1].kind, kCellSingle);
  // A line feed is no trail byte: the lead stays alone in column 2 and the break still happens.
  Write("\x81\n");
  EXPECT_EQ(screen_.cells[0][2].kind, kCellSingle);
  EXPECT_EQ(screen_.cursorY, 1);
}

TEST_F(ScreenBufferTest, OverwritingHalfACharacterBlanksTheOtherHalf) {
  Write("\x81\x9c\x81\x9c");
  // Column 1 is the right half of the first character, so its left half turns into a blank. Column
  // 2 below is the left half of the second, so there the right half is blanked.
  MoveScreenCursor(screen_, 1, 0);
  Write("x");
  EXPECT_EQ(Row(0, 0, 4), " x\x81\x9c");
  EXPECT_EQ(screen_.cells[0][0].kind, kCellSingle);
  MoveScreenCursor(screen_, 2, 0);
  Write("y");
  EXPECT_EQ(Row(0, 0, 4), " xy ");
}

TEST_F(ScreenBufferTest, CursorMoveOutsideTheBufferFailsAndKeepsTheCursor) {
  MoveScreenCursor(screen_, 5, 6);
  // A rejected move changes neither coordinate, even when just one is out of range. Both limits
  // are exclusive, so kScreenRows and kScreenColumns themselves fail.
  EXPECT_FALSE(MoveScreenCursor(screen_, -1, 0));
  EXPECT_FALSE(MoveScreenCursor(screen_, 0, kScreenRows));
  EXPECT_FALSE(MoveScreenCursor(screen_, kScreenColumns, 0));
  EXPECT_EQ(screen_.cursorX, 5);
  EXPECT_EQ(screen_.cursorY, 6);
}

TEST_F(ScreenBufferTest, LineBreakOnTheLastRowScrollsUp) {
  MoveScreenCursor(screen_, 0, kScreenRows - 1);
  Write("last\n");
  // The rows moved up by one, the bottom row came in blank, and the cursor stayed on it.
  EXPECT_EQ(Row(kScreenRows - 2, 0, 4), "last");
  EXPECT_EQ(Row(kScreenRows - 1, 0, 4), "    ");
  EXPECT_EQ(screen_.cursorY, kScreenRows - 1);
}

TEST_F(ScreenBufferTest, WritesTakeTheCurrentAttribute) {
  SetScreenAttribute(screen_, 15);
  Write("\x81\x9c");
  SetScreenAttribute(screen_, 7);
  Write("a");
  EXPECT_EQ(screen_.cells[0][0].attribute, 15);
  // Both halves of a character carry the colour it was written with, and the later change of
  // attribute leaves them alone.
  EXPECT_EQ(screen_.cells[0][1].attribute, 15);
  EXPECT_EQ(screen_.cells[0][2].attribute, 7);
}

}  // namespace
