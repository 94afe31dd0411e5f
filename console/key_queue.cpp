// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The shared key queue: a ring of codes and the repaint request.
#include "console/key_queue.h"

void ResetKeyQueue(KeyQueue& queue) {
  queue.head = 0;
  queue.count = 0;
  queue.repaintAsked = false;
}

void QueueKeyCode(KeyQueue& queue, int code) {
  if (code == kKeyCtrlL) {
    queue.repaintAsked = true;
    return;
  }
  if (queue.count >= kKeyQueueSize) return;
  queue.codes[(queue.head + queue.count) % kKeyQueueSize] = code;
  ++queue.count;
}

int KeyQueueRoom(const KeyQueue& queue) { return kKeyQueueSize - queue.count; }

int TakeKeyCode(KeyQueue& queue) {
  if (queue.count == 0) return -1;
  const int code = queue.codes[queue.head];
  queue.head = (queue.head + 1) % kKeyQueueSize;
  --queue.count;
  return code;
}

bool TakeRepaintRequest(KeyQueue& queue) {
  const bool asked = queue.repaintAsked;
  queue.repaintAsked = false;
  return asked;
}
