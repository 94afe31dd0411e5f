// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What the console devices of the backends share, written once: the key
// queue with its rules (key_queue.h), holding keys while the screen is too
// small, the waits for keys and pauses, and the pacing of frames. A backend's
// device derives from it and supplies only its source of input and its
// writer, through the hooks below, as a multi-backend engine keeps one event
// manager for all its backends.
#pragma once

#include <cstdint>

#include "console/device.h"
#include "console/key_queue.h"

class QueuedDevice : public ConsoleDevice {
 public:
  // The key entries of the contract: a code is delivered only while the
  // screen fits the game; until then the codes wait in the queue, in order.
  bool KeyWaiting() final;
  int ReadKey() final;
  bool WaitForKey() final;
  // Pauses show what was drawn, then go on taking input into the queue and
  // repainting when asked until the time is up.
  void SleepMilliseconds(int milliseconds) final;
  // Waits until periodMs after the last frame was shown, then shows this one.
  void EndFrame(int periodMs) final;
  // Takes in what has come (a new size among it) before it answers.
  bool ScreenFitsGame() final;

 protected:
  // ---- The device's own part

  // Takes what input has come into the queue (QueueKeyCode), never waiting;
  // sets inputEnded once no more input can come.
  virtual void ReadInput() = 0;
  // Blocks without using the processor until input may have come, the
  // device has something to repaint, or timeoutMs has passed (-1: no limit
  // of the caller's; the device may still wake now and then to look at its
  // screen's size).
  virtual void WaitForInput(int timeoutMs) = 0;
  // Shows the emulated buffer on the screen, or the note that the screen is
  // too small; everything anew when a repaint is due (TakeRepaintRequest).
  virtual void Present() = 0;
  // Whether the screen, as last seen, shows the game.
  virtual bool ScreenFits() { return true; }
  // Whether something asks for a repaint (Ctrl-L, and whatever the device
  // adds of its own).
  virtual bool RepaintDue() { return keys.repaintAsked; }
  // A clock of milliseconds that never goes back.
  virtual int64_t NowMs() = 0;

  // The queue the device's input goes to (QueueKeyCode) and its repaint
  // request (TakeRepaintRequest); the hooks use it directly, never calling
  // back into the shared part.
  KeyQueue keys{};
  bool inputEnded = false;

 private:
  bool Deliverable() { return keys.count > 0 && ScreenFits(); }
  void RepaintIfDue();
  void WaitUntil(int64_t deadlineMs);

  int64_t lastFrameMs_ = 0;  // long ago: the first frame waits for nothing
};
