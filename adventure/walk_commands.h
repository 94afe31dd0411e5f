// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// What a key code asks of the adventure while the hero walks: a pure decoder
// from the code (and the prefix before it, for the second code of a two-code
// key) to a command.
#pragma once

#include <cstdint>

enum class WalkCommandKind : int8_t {
  Nothing,  // no key of the walk
  Prefix,   // the first code of a two-code key: the next code is read after it
  Move,     // a step in `key`'s direction
  Quit,
  Pause,
  Help,
  Look,  // what lies around the hero, told a screen reader; nothing is drawn
  Log,   // the message log
  Wait,  // a turn standing still, for the chase by turns
};

struct WalkCommand {
  WalkCommandKind kind;
  int16_t key;  // the direction code of a Move
};

// No prefix came before the code.
constexpr int kNoPrefix = -1;

// The key that asks what lies around the hero: L, either case; in the plain
// game's walk too.
bool IsLookKey(int code);

// The command of `code`, read after `prefix` (224 or 0), or after none
// (kNoPrefix). The arrows' second codes move, as do the capital letters
// that share them (H, K, M, P); Q, q and Esc quit; Space and a small p pause;
// ? and F1 ask for the help; L looks around; a small m shows the messages;
// '.' waits a turn. After a prefix a code only
// moves, F1 excepted, so Page Down, whose second code is that of Q, never
// quits.
WalkCommand DecodeWalkKey(int prefix, int code);
