// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The shared part of the backends' console devices.
#include "console/queued_device.h"

void QueuedDevice::RepaintIfDue() {
  if (RepaintDue()) Present();
}

bool QueuedDevice::KeyWaiting() {
  // Codes held back by a small screen also lead here, as reading may bring a size that fits.
  if (!Deliverable()) ReadInput();
  RepaintIfDue();
  return Deliverable();
}

int QueuedDevice::ReadKey() {
  if (!Deliverable() && !WaitForKey()) return -1;
  return TakeKeyCode(keys);
}

bool QueuedDevice::WaitForKey() {
  Present();
  for (;;) {
    ReadInput();
    RepaintIfDue();
    if (Deliverable()) return true;
    // Tested after Deliverable, so codes read together with the end of input still get delivered.
    if (inputEnded) return false;
    WaitForInput(-1);
  }
}

void QueuedDevice::WaitUntil(int64_t deadlineMs) {
  // A wait can end early on input, so each round works out the remaining time anew.
  for (int64_t now = NowMs(); now < deadlineMs; now = NowMs()) {
    WaitForInput(static_cast<int>(deadlineMs - now));
    ReadInput();
    RepaintIfDue();
  }
}

void QueuedDevice::SleepMilliseconds(int milliseconds) {
  Present();
  WaitUntil(NowMs() + milliseconds);
}

void QueuedDevice::EndFrame(int periodMs) {
  WaitUntil(lastFrameMs_ + periodMs);
  Present();
  // Read after showing, so lateness is not caught up: shown at 1070 with period 50, the next waits
  // until 1120.
  lastFrameMs_ = NowMs();
}

bool QueuedDevice::ScreenFitsGame() {
  ReadInput();
  RepaintIfDue();
  return ScreenFits();
}
