// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Curtain wipes on the emulated console: every frame's two bands, the cursor
// left after each frame, the pauses, and what close-then-open leaves behind.
#include "effects/curtains.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_buffer.h"
#include "support/test_support.h"
#include "world/world_grid.h"

namespace {

using test::ScreenText;

// Runs both wipes on the emulated console and compares what they draw with tables written out by
// hand. CloseCurtain and OpenCurtain sleep once per frame, and the sleep hook uses that moment to
// copy the screen, so a whole wipe can be checked frame by frame after it has returned. Later
// tests look at the screen that finished wipes leave. The square is two bytes and two columns
// wide, so byte offsets in a row's text equal screen columns.
const std::string kSquare = "\x81\xa1";  // ■
constexpr uint8_t kMark = '.';

// Band lengths in glyphs, frame by frame.
constexpr int kCloseLengths[kCurtainFrames] = {1,  3,  4,  6,  7,  9,  10, 12, 13, 15,
                                               16, 18, 19, 21, 22, 24, 25, 27, 28, 30};
// Closing read backwards from its 19th frame, with a last frame of length 0.
constexpr int kOpenLengths[kCurtainFrames] = {28, 27, 25, 24, 22, 21, 19, 18, 16, 15,
                                              13, 12, 10, 9,  7,  6,  4,  3,  1,  0};

void MarkScreen() {
  for (auto& row : EmulatedScreen().cells)
    for (ScreenCell& cell : row) cell = {kMark, kCellSingle, kDefaultCellAttribute};
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One frame as the screen showed it at its pause: each frame's writes land on a
// freshly marked screen, so every cell it touched and only those stand out.
struct FrameShot {
  std::string rows[kScreenRows];
  int pauseMs;
  Coord shared;
};

struct Recorder {
  std::vector<FrameShot> frames;
};

// Called in place of the real pause, once a frame's bands are drawn. The copy has to come before
// MarkScreen, which wipes the frame away so that the next shot holds only the next frame's writes.
void RecordFrame(void* context, int milliseconds) {
  auto* recorder = static_cast<Recorder*>(context);
  FrameShot shot{};
  for (int y = 0; y < kScreenRows; ++y) shot.rows[y] = ScreenText(y, 0, kScreenColumns);
  shot.pauseMs = milliseconds;
  shot.shared = gCursorPosition;
  recorder->frames.push_back(shot);
  MarkScreen();
}

struct WipeCase {
  const char* name;
  void (*wipe)();
  const char* glyph;
  const int* lengths;
};

// GameTest already brings the gtest base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring that base in a second time.
class CurtainFrameTest : public test::GameTest, public ::testing::WithParamInterface<WipeCase> {};

TEST_P(CurtainFrameTest, EachFrameWritesItsTwoBandsThenPauses) {
  const WipeCase& c = GetParam();
  const std::string glyph = c.glyph;
  const std::string marks(kScreenColumns, kMark);
  Recorder recorder;
  console_.onSleep = RecordFrame;
  // The hook receives this pointer as its context and casts it back to Recorder, so the two
  // assignments belong together and must precede the wipe.
  console_.hookContext = &recorder;
  MarkScreen();

  c.wipe();

  // Has to stop the test on a mismatch, because the loop below indexes frames by number.
  ASSERT_EQ(recorder.frames.size(), static_cast<size_t>(kCurtainFrames));
  EXPECT_EQ(console_.sleptMs, kCurtainFrames * kCurtainFrameMs);
  for (int i = 0; i < kCurtainFrames; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const FrameShot& shot = recorder.frames[i];
    const int n = c.lengths[i];
    const int leftRow = i;
    // Runs from the row above the bottom one up to -1, so the last frame has no right band to
    // draw.
    const int rightRow = kAreaHeight - 2 - i;
    std::string expected[kScreenRows];
    for (std::string& row : expected) row = marks;
    expected[leftRow].replace(0, 2 * n, Repeat(glyph, n));
    if (rightRow >= 0) expected[rightRow].replace(kAreaWidth - 2 * n, 2 * n, Repeat(glyph, n));
    for (int y = 0; y < kScreenRows; ++y) EXPECT_EQ(shot.rows[y], expected[y]) << "row " << y;
    EXPECT_EQ(shot.pauseMs, kCurtainFrameMs);
    // The right band's walk leaves the shared position one glyph past its end.
    EXPECT_EQ(shot.shared.X, kAreaWidth - 2 - 2 * n);
    // Holds for the last frame too, where the row is -1: the shared position moves on even though
    // nothing is drawn there.
    EXPECT_EQ(shot.shared.Y, rightRow);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Wipes, CurtainFrameTest,
    ::testing::Values(WipeCase{"Close", CloseCurtain, "\x81\xa1", kCloseLengths},
                      WipeCase{"Open", OpenCurtain, "  ", kOpenLengths}),
    [](const ::testing::TestParamInfo<WipeCase>& info) { return std::string(info.param.name); });

// The length is 3 * k / 2 in whole numbers: 1 gives 1, 2 gives 3, 19 gives 28 and 20 gives 30.
// Closing takes k from 1 to 20, opening from 19 down to 0.
TEST(CurtainBandLengthTest, MatchesTheFrameTables) {
  for (int i = 0; i < kCurtainFrames; ++i) {
    EXPECT_EQ(CurtainBandLength(i + 1), kCloseLengths[i]) << "k = " << i + 1;
    EXPECT_EQ(CurtainBandLength(kCurtainFrames - 1 - i), kOpenLengths[i]) << "k = " << 19 - i;
  }
}

class CurtainTest : public test::GameTest {};

// Closing fills the bottom row in its last frame with 30 squares from the left. When opening
// reaches that row its length is 0, and the right bands start one row higher, so nothing clears
// it.
TEST_F(CurtainTest, CloseThenOpenLeavesTheBottomRowCovered) {
  CloseCurtain();
  // Asks for a square in each row, not a full row: row 0 gets 1 from the left and 28 from the
  // right, one short of 30.
  for (int y = 0; y < kAreaHeight; ++y)
    EXPECT_NE(ScreenText(y).find(kSquare), std::string::npos) << "row " << y;
  OpenCurtain();

  EXPECT_EQ(ScreenText(kAreaHeight - 1), Repeat(kSquare, kAreaWidth / 2));
  EXPECT_EQ(console_.sleepCount, 2 * kCurtainFrames);
  EXPECT_EQ(console_.sleptMs, 2 * kCurtainFrames * kCurtainFrameMs);
}

TEST_F(CurtainTest, NothingSpillsBesideTheWindowOrBelowIt) {
  CloseCurtain();
  for (int y = 0; y < kScreenRows; ++y) {
    const std::string beside(kScreenColumns - kAreaWidth, ' ');
    EXPECT_EQ(ScreenText(y, kAreaWidth, kScreenColumns - kAreaWidth), beside) << "row " << y;
  }
  for (int y = kAreaHeight; y < kScreenRows; ++y)
    EXPECT_EQ(ScreenText(y), std::string(kAreaWidth, ' ')) << "row " << y;
}

TEST_F(CurtainTest, SquaresTakeTheCurrentAttribute) {
  ApplyTextAttribute(kAttributeWhite);
  CloseCurtain();
  EXPECT_EQ(gTextAttribute, kAttributeWhite);
  EXPECT_EQ(test::ScreenAttribute(0, 0), kAttributeWhite);
  // ScreenAttribute takes the column first, unlike ScreenText. This corner is covered only by the
  // last closing frame, and (0, 0) already by the first.
  EXPECT_EQ(test::ScreenAttribute(kAreaWidth - 1, kAreaHeight - 1), kAttributeWhite);
}

}  // namespace
