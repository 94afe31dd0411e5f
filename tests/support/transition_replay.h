// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Every area transition of the game replayed through a presenter onto a model
// terminal, each frame checked against the buffer: shared by the presenter's
// tests on the terminals of the name table and the POSIX backend's tests on
// the terminals of the terminfo database.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/device.h"
#include "console/screen_buffer.h"
#include "exploration/area_transitions.h"
#include "protocol/presenter.h"
#include "support/model_terminal.h"
#include "support/transition_crossings.h"

namespace test {

// Shows every frame of the game through the presenter on a model terminal and
// checks the model against the buffer each time; after a first fault it
// stops replaying.
class ModelDevice final : public ConsoleDevice {
 public:
  ModelDevice(Presenter& presenter, ModelTerminal& terminal)
      : presenter_(presenter), terminal_(terminal) {}
  void SleepMilliseconds(int) override { Show(); }
  void EndFrame(int) override { Show(); }
  void Show() {
    const size_t n = RenderScreen(presenter_, EmulatedScreen());
    ++frames;
    if (faulty_) return;
    const std::string fault = terminal_.Feed(std::string(presenter_.out, n));
    faulty_ = !fault.empty();
    if (faulty_) ADD_FAILURE() << fault;
    for (const std::string& mismatch : PictureMismatches(terminal_, EmulatedScreen(), 5)) {
      ADD_FAILURE() << mismatch;
      faulty_ = true;
    }
  }
  int frames = 0;

 private:
  Presenter& presenter_;
  ModelTerminal& terminal_;
  bool faulty_ = false;
};

// The controls the presenter sent in each direction's transitions.
struct TransitionControls {
  std::set<std::string> used[4];  // by Direction
};

// Plays each of the four transitions on the shipped world and the random
// ASCII-walled one, with ambiguous glyphs one column wide and two, through
// `presenter` onto a model terminal that erases in colour as `colourErase`
// says, from a repaint to the hero drawn on the entry edge. The caller's
// console device is installed again afterwards.
inline TransitionControls ReplayEveryTransition(Presenter& presenter, bool colourErase,
                                                ConsoleDevice* callersDevice) {
  TransitionControls controls;
  for (bool ambiguousWide : {false, true}) {
    for (const World world : {kShippedWorld, kRandomAsciiWorld}) {
      for (const Direction direction : {kRight, kLeft, kUp, kDown}) {
        const Crossing& crossing = kCrossings[direction];
        SCOPED_TRACE(std::string(world == kShippedWorld ? "shipped" : "ascii walls") + " " +
                     crossing.name + (ambiguousWide ? " wide" : " narrow"));
        ModelTerminal terminal(kScreenColumns, kScreenRows, ambiguousWide);
        terminal.colourErase = colourErase;
        terminal.monochrome = presenter.monochrome || !presenter.abilities.colours;
        ModelDevice device(presenter, terminal);
        InstallConsoleDevice(&device);
        SetUpCrossing(world, direction);
        ForgetTerminalContent(presenter);
        device.Show();
        terminal.used.clear();  // what the repaint used is not the transition's
        crossing.enter();
        device.Show();
        EXPECT_EQ(device.frames,
                  crossing.enter == EnterAreaRight || crossing.enter == EnterAreaLeft ? 62 : 22);
        controls.used[direction].insert(terminal.used.begin(), terminal.used.end());
        InstallConsoleDevice(callersDevice);
      }
    }
  }
  return controls;
}

}  // namespace test
