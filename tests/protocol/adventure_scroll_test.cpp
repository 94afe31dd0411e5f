// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's scrolls between areas as a terminal shows them: the game is
// played on a world whose rows cut two-byte glyphs at every shift (runs of
// wide walls, walls and trees, a row one column out of step, half-width kana,
// a lone lead byte at the seam), each frame goes through the presenter onto
// the model terminal, and each picture is compared with one composed from the
// areas as they show at rest: every glyph of either area that the window holds
// whole, a blank for a half the window cuts, and the hero.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adventure/adventure.h"
#include "characters/hero.h"
#include "console/key_codes.h"
#include "console/screen_buffer.h"
#include "exploration/hero_movement.h"
#include "protocol/presenter.h"
#include "support/model_terminal.h"
#include "support/test_support.h"

namespace {

const std::string kWall = "\x81\x94";  // ＃
const std::string kTree = "\x96\xd8";  // 木
const std::string kWave = "\x81\x60";  // ～
const std::string kPawn = "\x95\xba";  // 兵, the fixture world's Pawn

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Row y of an area. Neighbouring areas' rows differ, so the seam joins unlike
// rows; the hero's ways are punched free.
std::string AreaRow(int area, int y) {
  const std::string rows[] = {
      Repeat(kWall, 30),
      Repeat(kWall + kTree, 15),
      "a" + Repeat(kWall, 29) + "b",
      Repeat(kWave, 30),
      "\xd8" + Repeat(kTree, 29) + " ",  // ﾘ
      std::string(59, ' ') + "\x81",     // read on into the next area, it makes a glyph
  };
  std::string row = rows[(area + y) % std::size(rows)];
  // The hero stands at (57, 0) of area 7, crosses up into area 4 and back
  // down, right into area 8 and back left; a Pawn stands at (30, 10) of area 8.
  if (area == 7 && y == 0) row.replace(57, 3, "   ");
  if (area == 8 && y == 0) row.replace(0, 2, "  ");
  if (area == 4 && y == 19) row.replace(57, 2, "  ");
  if (area == 8 && y == 10) row.replace(30, 2, "  ");
  return row;
}

// A scroll of the replay: the keys that start it, the areas it goes between,
// its axis and direction, and where the hero stands on its frames: on the
// edge he left, and on the entry edge on the last.
struct Scroll {
  const char* name;
  int key;
  int from, to;
  bool sideways;
  int step;  // +1 toward the right or down, -1 toward the left or up
  int heroX, heroY, entryX, entryY;
};
constexpr Scroll kScrolls[] = {
    {"up", kKeyUp, 7, 4, false, -1, 57, 0, 57, 19},
    {"down", kKeyDown, 4, 7, false, 1, 57, 19, 57, 0},
    {"right", kKeyRight, 7, 8, true, 1, 57, 0, 0, 0},
    {"left", kKeyLeft, 8, 7, true, -1, 0, 0, 57, 0},
};

// Each area's rows as the screen shows them drawn on their own.
struct AreaPicture {
  ScreenCell cells[kAreaHeight][kAreaWidth];
};

AreaPicture RestingPicture(int area) {
  auto screen = std::make_unique<ScreenBuffer>();
  ClearScreenBuffer(*screen);
  for (int y = 0; y < kAreaHeight; ++y) {
    const std::string row = AreaRow(area, y);
    MoveScreenCursor(*screen, 0, y);
    WriteToScreen(*screen, row.data(), row.size());
  }
  AreaPicture picture;
  for (int y = 0; y < kAreaHeight; ++y) {
    for (int x = 0; x < kAreaWidth; ++x) picture.cells[y][x] = screen->cells[y][x];
  }
  return picture;
}

// The area `areas` steps of the three-by-three layout from `area`, sideways
// or up and down.
int Neighbour(int area, bool sideways, int areas) {
  return area + (sideways ? areas : areas * kAreasPerBand);
}

// What frame k of a scroll must show: the screen as the game left it outside
// the window, and inside it the window moved k + 1 columns or rows from the
// old area toward the new one, composed of whole resting glyphs.
void ComposeFrame(const Scroll& s, int k, bool last, const AreaPicture* pictures,
                  ScreenBuffer& expected) {
  const int moved = s.step * (k + 1);
  const int span = s.sideways ? kAreaWidth : kAreaHeight;
  for (int y = 0; y < kAreaHeight; ++y) {
    ScreenCell* row = expected.cells[y];
    for (int x = 0; x < kAreaWidth; ++x) {
      const int along = (s.sideways ? x : y) + moved;  // in the old area's frame
      const int areas = along < 0 ? -1 : along >= span ? 1 : 0;
      const int at = along - areas * span;
      const AreaPicture& picture = pictures[Neighbour(s.from, s.sideways, areas)];
      const ScreenCell& rest = s.sideways ? picture.cells[y][at] : picture.cells[at][x];
      const bool cutAtLeft = rest.kind == kCellTrail && x == 0;
      const bool cutAtRight = rest.kind == kCellLead && x == kAreaWidth - 1;
      row[x] = cutAtLeft || cutAtRight ? ScreenCell{' ', kCellSingle, 0} : rest;
      row[x].attribute = EmulatedScreen().cells[y][x].attribute;
    }
  }
  // Drawn over the frame, the hero breaks what he covers half of.
  MoveScreenCursor(expected, last ? s.entryX : s.heroX, last ? s.entryY : s.heroY);
  WriteToScreen(expected, kHeroGlyph, kHeroWidth);
}

// Shows every frame and pause of the game on the model terminal, and types
// the next key of the script only when the game waits after showing a
// picture: for a key, or in a chase's pause.
class ModelDevice final : public ConsoleDevice {
 public:
  ModelDevice(Presenter& presenter, test::ModelTerminal& terminal)
      : presenter_(presenter), terminal_(terminal) {}

  bool KeyWaiting() override { return read_ < typed_; }
  int ReadKey() override { return read_ < typed_ ? script[read_++] : -1; }
  bool WaitForKey() override {
    Pause();
    return read_ < typed_;
  }
  void SleepMilliseconds(int) override { Pause(); }
  void EndFrame(int) override {
    if (!inScroll_) {
      ASSERT_LT(scroll_ + 1, static_cast<int>(std::size(kScrolls))) << "a scroll too many";
      ++scroll_;
      frame_ = 0;
      inScroll_ = true;
    }
    Show();
    ++frame_;
  }

  std::vector<int> script;
  // Per scroll: the frames shown, and whether the picture after the last one
  // showed the Pawn at home.
  int framesShown[std::size(kScrolls)] = {};
  bool pawnAfter[std::size(kScrolls)] = {};
  AreaPicture pictures[kAreaCount + 1];

 private:
  void Pause() {
    const bool afterScroll = inScroll_;
    if (afterScroll) framesShown[scroll_] = frame_;
    inScroll_ = false;
    Show();
    if (afterScroll) {
      pawnAfter[scroll_] = terminal_.At(30, 10).glyph == test::ToUtf8(kPawn.data(), 2);
    }
    // A key and the code after its prefix are typed together.
    if (read_ == typed_ && typed_ < script.size()) typed_ += 2;
  }

  // Between scrolls the terminal shows the buffer; a frame, the picture
  // composed for it.
  void Show() {
    const size_t n = RenderScreen(presenter_, EmulatedScreen());
    ASSERT_EQ(terminal_.Feed(std::string(presenter_.out, n)), "");
    auto expected = std::make_unique<ScreenBuffer>(EmulatedScreen());
    std::string where = "between scrolls";
    if (inScroll_) {
      const Scroll& s = kScrolls[scroll_];
      where = std::string(s.name) + " frame " + std::to_string(frame_);
      const int last = (s.sideways ? kAreaWidth : kAreaHeight) - 1;
      ComposeFrame(s, frame_, frame_ == last, pictures, *expected);
    }
    SCOPED_TRACE(where);
    for (const std::string& mismatch : test::PictureMismatches(terminal_, *expected, 5)) {
      ADD_FAILURE() << mismatch;
    }
  }

  Presenter& presenter_;
  test::ModelTerminal& terminal_;
  size_t typed_ = 0;
  size_t read_ = 0;
  int scroll_ = -1;
  int frame_ = 0;
  bool inScroll_ = false;
};

struct TerminalCase {
  const char* name;
  const char* term;
  bool ambiguousWide;
};

class AdventureScrollTest : public test::GameTest,
                            public ::testing::WithParamInterface<TerminalCase> {};

TEST_P(AdventureScrollTest, FramesShowOnlyWholeGlyphsOfTheTwoAreasAndTheHero) {
  namespace fs = std::filesystem;
  fs::copy(KINGSGATE_FIXTURES_DIR "/adventure_world", ".", fs::copy_options::recursive);
  for (int area = 1; area <= kAreaCount; ++area) {
    std::string text;
    for (int y = 0; y < kAreaHeight; ++y) text += AreaRow(area, y);
    WriteFile("map_form/map1/" + std::to_string(area) + ".txt", text);
  }
  // The Queen, the King and the gate away from the hero's ways.
  WriteFile("map_info/map1.txt", "1 11 11\r\n3 11 11\r\n2 5 1\r\n");
  WriteFile("map_info/enemies1.txt", "Pawn 8 31 11\r\n");
  const std::string& hero = test::kFullHeroFile;
  WriteFile(test::kHeroPath, hero.substr(0, hero.rfind("20\r\n6")) + "57\r\n0");

  auto presenter = std::make_unique<Presenter>();
  OpenPresenter(*presenter);
  SetPresenterAbilities(*presenter, TerminalAbilitiesFor(GetParam().term));
  test::ModelTerminal terminal(kScreenColumns, kScreenRows, GetParam().ambiguousWide);
  ModelDevice device(*presenter, terminal);
  for (int area = 1; area <= kAreaCount; ++area) device.pictures[area] = RestingPicture(area);
  // The title's new game, typed with a code the walk does nothing with.
  device.script = {kKeyEnter, 'x'};
  for (const Scroll& s : kScrolls) {
    device.script.insert(device.script.end(), {kKeyPrefixExtended, s.key});
  }
  InstallConsoleDevice(&device);
  RunAdventure();
  InstallConsoleDevice(&console_);

  for (size_t i = 0; i < std::size(kScrolls); ++i) {
    SCOPED_TRACE(kScrolls[i].name);
    EXPECT_EQ(device.framesShown[i], kScrolls[i].sideways ? kAreaWidth : kAreaHeight);
    // Only area 8 has an enemy; it shows with the picture after the last frame.
    EXPECT_EQ(device.pawnAfter[i], kScrolls[i].to == 8);
  }
  EXPECT_EQ(gHero.area, 7);
}

INSTANTIATE_TEST_SUITE_P(Terminals, AdventureScrollTest,
                         ::testing::Values(TerminalCase{"Xterm", "xterm-256color", false},
                                           TerminalCase{"XtermAmbiguousWide", "xterm-256color",
                                                        true},
                                           TerminalCase{"Unknown", "unknown", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
