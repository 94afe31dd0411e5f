// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The Windows backend's row painter: which rows reach the console, and each
// character in the form that keeps every column where the buffer has it.
#include "windows/row_painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

class RowPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScreenBuffer(screen_);
    OpenRowPainter(painter_, Measure, this);
  }

  // The console's answer to the width question, counted.
  static int Measure(wchar_t character, void* context) {
    auto* self = static_cast<RowPainterTest*>(context);
    ++self->measured_;
    self->lastMeasured_ = character;
    return self->ambiguousCells_;
  }

  void Write(int x, int y, const char* bytes, uint16_t attribute = kDefaultCellAttribute) {
    ASSERT_TRUE(MoveScreenCursor(screen_, x, y));
    SetScreenAttribute(screen_, attribute);
    WriteToScreen(screen_, bytes, std::strlen(bytes));
  }

  bool Paint() { return PaintScreen(painter_, screen_, paint_); }

  // Block b's text, and its rows split at the line breaks.
  std::wstring BlockText(int b) const {
    const RowBlock& block = paint_.blocks[b];
    std::wstring text;
    for (int i = block.firstRun; i < block.firstRun + block.runCount; ++i) {
      text.append(paint_.text + paint_.runs[i].start, paint_.runs[i].length);
    }
    return text;
  }
  std::vector<std::wstring> BlockRows(int b) const {
    std::vector<std::wstring> rows;
    std::wstring text = BlockText(b);
    for (size_t start = 0;;) {
      size_t end = text.find(L"\r\n", start);
      rows.push_back(text.substr(start, end - start));
      if (end == std::wstring::npos) return rows;
      start = end + 2;
    }
  }

  ScreenBuffer screen_{};
  RowPainter painter_{};
  ConsolePaint paint_{};
  int ambiguousCells_ = 1;
  int measured_ = 0;
  wchar_t lastMeasured_ = 0;
};

const std::wstring kBlankRow(kScreenColumns, L' ');

TEST_F(RowPainterTest, FirstPaintSendsEveryRowWholeInOneBlockAndThenNothing) {
  Write(0, 0, "top");
  ASSERT_TRUE(Paint());
  ASSERT_EQ(paint_.blockCount, 1);
  EXPECT_EQ(paint_.blocks[0].row, 0);
  std::vector<std::wstring> rows = BlockRows(0);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kScreenRows));
  EXPECT_EQ(rows[0], L"top" + kBlankRow.substr(3));
  EXPECT_EQ(rows[kScreenRows - 1], kBlankRow);
  EXPECT_FALSE(Paint());
}

TEST_F(RowPainterTest, ChangedRowsAreSentWholeFromColumnZeroAndNeighboursShareABlock) {
  ASSERT_TRUE(Paint());
  Write(40, 3, "a");
  Write(0, 4, "b");
  Write(79, 7, "c");
  ASSERT_TRUE(Paint());
  ASSERT_EQ(paint_.blockCount, 2);
  EXPECT_EQ(paint_.blocks[0].row, 3);
  std::vector<std::wstring> rows = BlockRows(0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], kBlankRow.substr(0, 40) + L"a" + kBlankRow.substr(41));
  EXPECT_EQ(rows[1], L"b" + kBlankRow.substr(1));
  EXPECT_EQ(paint_.blocks[1].row, 7);
  EXPECT_EQ(BlockText(1), kBlankRow.substr(1) + L"c");
  EXPECT_FALSE(Paint());
}

// What row 0 becomes for the bytes written at column 2 and an X at column 10,
// with the console giving an ambiguous character one cell or two.
TEST_F(RowPainterTest, EachCharacterTakesTheColumnsItHasInTheBuffer) {
  struct Case {
    const char* name;
    const char* bytes;
    int ambiguousCells;
    std::wstring expected;  // columns 0 to 10 as sent
  } cases[] = {
      {"a wide character is sent as itself", "\x96\xd8", 1, L"  \u6728      X"},
      {"an ambiguous one given one cell gets a blank", "\x81\x9c", 1, L"  \u25cf       X"},
      {"an ambiguous one given two cells is sent alone", "\x81\x9c", 2, L"  \u25cf      X"},
      {"half-width katakana", "\xb1", 1, L"  \uff71       X"},
      {"a control byte is the placeholder", "\x07", 1, L"  ?       X"},
      {"a lead byte without its trail", "\x81 ", 1, L"  ?       X"},
      {"two bytes that are no character", "\x85\x40", 1, L"  ??      X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ambiguousCells_ = c.ambiguousCells;
    Write(2, 0, c.bytes);
    Write(10, 0, "X");
    if (!Paint()) {
      ADD_FAILURE() << "nothing painted";
      continue;
    }
    std::wstring row = BlockRows(0)[0];
    EXPECT_EQ(row.substr(0, c.expected.size()), c.expected);
    // The rest of the row follows X, its 69 blanks all there.
    EXPECT_EQ(row.substr(c.expected.size()), kBlankRow.substr(11));
  }
}

TEST_F(RowPainterTest, TheConsoleIsAskedOncePerAmbiguousCharacter) {
  Write(0, 0, "\x81\x9c");  // ●
  ASSERT_TRUE(Paint());
  EXPECT_EQ(measured_, 1);
  EXPECT_EQ(lastMeasured_, L'\u25cf');
  Write(0, 5, "\x81\x9c\x96\xd8");  // ● again, and a wide 木 that needs no question
  ASSERT_TRUE(Paint());
  EXPECT_EQ(measured_, 1);
}

TEST_F(RowPainterTest, AttributesComeInRunsThatEndWithTheirBlock) {
  ASSERT_TRUE(Paint());
  Write(5, 2, "SA", 15);
  Write(0, 3, "x", 8);
  Write(0, 9, "y");
  ASSERT_TRUE(Paint());
  ASSERT_EQ(paint_.blockCount, 2);
  const RowBlock& first = paint_.blocks[0];
  ASSERT_EQ(first.runCount, 5);
  const AttributeRun* runs = paint_.runs + first.firstRun;
  EXPECT_EQ(runs[0].attribute, 7);
  EXPECT_EQ(runs[0].length, 5);
  EXPECT_EQ(runs[1].attribute, 15);
  EXPECT_EQ(std::wstring(paint_.text + runs[1].start, runs[1].length), L"SA");
  // The rest of row 2 and the line break after it.
  EXPECT_EQ(runs[2].attribute, 7);
  EXPECT_EQ(runs[2].length, kScreenColumns - 7 + 2);
  EXPECT_EQ(runs[3].attribute, 8);
  EXPECT_EQ(runs[4].attribute, 7);
  EXPECT_EQ(runs[4].length, kScreenColumns - 1);
  // A block starts with a run of its own, though the last one had its attribute.
  const RowBlock& second = paint_.blocks[1];
  ASSERT_EQ(second.firstRun, first.firstRun + first.runCount);
  EXPECT_EQ(second.runCount, 1);
  EXPECT_EQ(paint_.runs[second.firstRun].attribute, 7);
  EXPECT_EQ(BlockText(1), L"y" + kBlankRow.substr(1));
}

// The adventure's menu rows after a turn: the status marks change at their
// left while full-width text stays on their right. Each row is its own run of
// writes from column 0, so no write of one row touches the next; a console
// that redraws what a write touched (Wine's) never sends a row's old cells.
TEST_F(RowPainterTest, EachChangedRowStartsItsOwnRunsFromColumnZero) {
  // ぼうぎょアップ and にげる at column 12, two ■ at column 56 of each.
  Write(12, 17, "\x82\xda\x82\xa4\x82\xac\x82\xe5\x83\x41\x83\x62\x83\x76");
  Write(12, 18, "\x82\xc9\x82\xb0\x82\xe9");
  for (int y : {17, 18}) Write(56, y, "\x81\xa1 \x81\xa1");
  ASSERT_TRUE(Paint());
  Write(1, 17, "SA", 15);
  Write(3, 17, " 9");
  Write(1, 18, "SA", 15);
  Write(3, 18, " 10");
  ASSERT_TRUE(Paint());
  ASSERT_EQ(paint_.blockCount, 1);
  EXPECT_EQ(paint_.blocks[0].row, 17);

  const std::wstring squares = L"\u25a0  \u25a0 " + kBlankRow.substr(61);
  const std::wstring row17 =
      L" 9       \u307c\u3046\u304e\u3087\u30a2\u30c3\u30d7" + kBlankRow.substr(26, 30) + squares;
  const std::wstring row18 = L" 10      \u306b\u3052\u308b" + kBlankRow.substr(18, 38) + squares;
  const std::vector<std::pair<uint16_t, std::wstring>> expected = {
      {7, L" "}, {15, L"SA"}, {7, row17 + L"\r\n"}, {7, L" "}, {15, L"SA"}, {7, row18},
  };
  std::vector<std::pair<uint16_t, std::wstring>> runs;
  for (int i = 0; i < paint_.blocks[0].runCount; ++i) {
    const AttributeRun& run = paint_.runs[paint_.blocks[0].firstRun + i];
    runs.emplace_back(run.attribute, std::wstring(paint_.text + run.start, run.length));
  }
  EXPECT_EQ(runs, expected);
}

TEST_F(RowPainterTest, ANarrowShortWindowGetsRowsCutAtItsEdges) {
  ResizeRowPainter(painter_, 61, 21);
  Write(59, 0, "\x96\xd8");  // fits in columns 59 and 60
  Write(60, 1, "\x96\xd8");  // its right half would be off the window
  Write(0, 22, "hidden");
  ASSERT_TRUE(Paint());
  std::vector<std::wstring> rows = BlockRows(0);
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[0], kBlankRow.substr(0, 59) + L"\u6728");
  EXPECT_EQ(rows[1], kBlankRow.substr(0, 61));
  for (const std::wstring& row : rows) EXPECT_EQ(row.find(L"hidden"), std::wstring::npos);
}

TEST_F(RowPainterTest, AResizeSendsEveryRowAgain) {
  ASSERT_TRUE(Paint());
  ResizeRowPainter(painter_, kScreenColumns, kScreenRows);
  ASSERT_TRUE(Paint());
  EXPECT_EQ(BlockRows(0).size(), static_cast<size_t>(kScreenRows));
}

TEST_F(RowPainterTest, TheNoteShowsBelowTheGamesSizeCutAtTheEdge) {
  struct Case {
    const char* name;
    int required[2];  // what a mode asks for; 0 x 0 for the plain game
    int columns, rows;
    bool tooSmall;
  } cases[] = {
      {"plain game, its own size", {0, 0}, 61, 21, false},
      {"plain game, a column short", {0, 0}, 60, 21, true},
      {"plain game, a row short", {0, 0}, 61, 20, true},
      {"plain game, a large window", {0, 0}, 200, 60, false},
      {"a mode's taller size, a row short", {61, 24}, 61, 23, true},
      {"a mode's taller size", {61, 24}, 61, 24, false},
      {"a smaller size asked keeps the plain one", {40, 10}, 60, 21, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenRowPainter(painter_, Measure, this);
    if (c.required[0] > 0) RequireRowPainterSize(painter_, c.required[0], c.required[1]);
    ResizeRowPainter(painter_, c.columns, c.rows);
    EXPECT_EQ(ConsoleTooSmall(painter_), c.tooSmall);
  }

  OpenRowPainter(painter_, Measure, this);
  ResizeRowPainter(painter_, 20, 2);
  PaintNote(painter_, paint_);
  ASSERT_EQ(paint_.blockCount, 1);
  std::vector<std::wstring> rows = BlockRows(0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], L"Please enlarge the c");
  EXPECT_EQ(rows[1], L"to at least 61 x 21.");
  RequireRowPainterSize(painter_, 61, 24);
  ResizeRowPainter(painter_, 40, 10);
  PaintNote(painter_, paint_);
  rows = BlockRows(0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], L"to at least 61 x 24.");
  EXPECT_EQ(rows[2], L"It is now 40 x 10.");
}

}  // namespace
