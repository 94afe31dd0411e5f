// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The device part every backend shares, on a device whose input is a script
// of codes and size changes at given times and whose clock moves only when
// it waits: Ctrl-L, keys held while the screen is too small, a full queue,
// the waits and the pace of frames.
#include "console/queued_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/key_codes.h"

namespace {

// In the script: the screen turns too small, or fits again.
constexpr int kTooSmall = -100;
constexpr int kFits = -101;

class ScriptedInputDevice final : public QueuedDevice {
 public:
  struct Arrival {
    int64_t atMs;
    int code;  // a key code, or kTooSmall / kFits
  };
  std::vector<Arrival> script;
  int64_t now = 1000;
  bool fits = true;
  std::vector<int64_t> presents;  // when each present came
  std::vector<int64_t> repaints;  // when each present painted everything

  int Pending() const { return keys.count; }

 protected:
  void ReadInput() override {
    while (next_ < script.size() && script[next_].atMs <= now) {
      const int code = script[next_++].code;
      if (code == kTooSmall || code == kFits) {
        fits = code == kFits;
      } else {
        QueueKeyCode(keys, code);
      }
    }
  }
  // Until the next arrival or the timeout; with neither, no input can come.
  void WaitForInput(int timeoutMs) override {
    const bool more = next_ < script.size();
    if (!more && timeoutMs < 0) {
      inputEnded = true;
      return;
    }
    int64_t until = timeoutMs >= 0 ? now + timeoutMs : script[next_].atMs;
    if (more && script[next_].atMs < until) until = script[next_].atMs;
    if (until > now) now = until;
  }
  void Present() override {
    presents.push_back(now);
    if (TakeRepaintRequest(keys)) repaints.push_back(now);
  }
  bool ScreenFits() override { return fits; }
  int64_t NowMs() override { return now; }

 private:
  size_t next_ = 0;
};

TEST(QueuedDeviceTest, CtrlLRepaintsAndIsNeverDelivered) {
  ScriptedInputDevice device;
  device.script = {{1000, 'a'}, {1000, kKeyCtrlL}, {1000, 'b'}};
  ASSERT_TRUE(device.KeyWaiting());
  EXPECT_EQ(device.repaints, (std::vector<int64_t>{1000})) << "at once, by the poll";
  EXPECT_EQ(device.ReadKey(), 'a');
  EXPECT_EQ(device.ReadKey(), 'b');
  EXPECT_FALSE(device.KeyWaiting());
  EXPECT_EQ(device.repaints.size(), 1u);
}

// The screen is too small from 1010 to 1100: the keys typed meanwhile wait,
// and come in order once it fits, not before.
TEST(QueuedDeviceTest, KeysWaitWhileTheScreenIsTooSmall) {
  ScriptedInputDevice device;
  device.script = {{1010, kTooSmall}, {1020, 'a'}, {1030, 'b'}, {1100, kFits}};
  device.now = 1040;
  EXPECT_FALSE(device.KeyWaiting());
  EXPECT_FALSE(device.ScreenFitsGame());
  EXPECT_EQ(device.Pending(), 2);
  EXPECT_EQ(device.ReadKey(), 'a') << "read once it fits";
  EXPECT_EQ(device.now, 1100);
  EXPECT_TRUE(device.ScreenFitsGame());
  EXPECT_EQ(device.ReadKey(), 'b');
}

TEST(QueuedDeviceTest, AFullQueueDropsWhatComesAfter) {
  ScriptedInputDevice device;
  for (int i = 0; i < kKeyQueueSize + 10; ++i) device.script.push_back({1000, 'a' + i % 26});
  ASSERT_TRUE(device.KeyWaiting());
  EXPECT_EQ(device.Pending(), kKeyQueueSize);
  for (int i = 0; i < kKeyQueueSize; ++i) ASSERT_EQ(device.ReadKey(), 'a' + i % 26) << i;
  EXPECT_FALSE(device.WaitForKey()) << "the dropped codes never come";
}

TEST(QueuedDeviceTest, InputThatEndsEndsTheWait) {
  ScriptedInputDevice device;
  device.script = {{1005, 'x'}};
  EXPECT_EQ(device.ReadKey(), 'x');
  EXPECT_EQ(device.now, 1005);
  EXPECT_FALSE(device.WaitForKey());
  EXPECT_EQ(device.ReadKey(), -1);
}

// A pause shows what was drawn first, lasts its time, and meanwhile takes the
// keys in and repaints when asked.
TEST(QueuedDeviceTest, APauseShowsFirstAndGoesOnTakingInput) {
  ScriptedInputDevice device;
  device.script = {{1005, 'a'}, {1008, kKeyCtrlL}};
  device.SleepMilliseconds(20);
  EXPECT_EQ(device.now, 1020);
  ASSERT_FALSE(device.presents.empty());
  EXPECT_EQ(device.presents.front(), 1000);
  EXPECT_EQ(device.repaints, (std::vector<int64_t>{1008}));
  EXPECT_EQ(device.Pending(), 1);
}

// Each frame is shown no sooner than its period after the last one shown; a
// frame that took longer to draw is shown at once.
TEST(QueuedDeviceTest, FramesArePacedFromTheLastShown) {
  ScriptedInputDevice device;
  device.EndFrame(10);
  device.EndFrame(10);
  device.now += 25;  // drawing the next frame took that long
  device.EndFrame(10);
  EXPECT_EQ(device.presents, (std::vector<int64_t>{1000, 1010, 1035}));
}

}  // namespace
