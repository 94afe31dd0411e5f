// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The key queue every device delivers its codes from, with the rules the
// backends share: Ctrl-L is the device's own (it asks for a repaint and is
// never delivered), a full queue drops what comes, and the codes wait while
// the screen is too small to show the game (queued_device.h).
#pragma once

#include "console/key_codes.h"

constexpr int kKeyQueueSize = 1024;

struct KeyQueue {
  int codes[kKeyQueueSize];
  int head;
  int count;
  bool repaintAsked;  // Ctrl-L came since the device last repainted
};

void ResetKeyQueue(KeyQueue& queue);
// Queues one code a device read, in order. Ctrl-L asks for a repaint
// instead: no second code of a two-code key and no byte of a typed character
// is 12, so every 12 a device reads is that key.
void QueueKeyCode(KeyQueue& queue, int code);
// How many more codes the queue can take.
int KeyQueueRoom(const KeyQueue& queue);
// The oldest code; -1 when none is queued.
int TakeKeyCode(KeyQueue& queue);
// Whether Ctrl-L came since the last call; the request is then forgotten.
bool TakeRepaintRequest(KeyQueue& queue);
