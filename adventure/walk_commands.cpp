// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The walk's key decoder.
#include "adventure/walk_commands.h"

#include "console/key_codes.h"

namespace {

bool IsDirection(int code) {
  return code == kKeyUp || code == kKeyDown || code == kKeyLeft || code == kKeyRight;
}

WalkCommand Of(WalkCommandKind kind) { return WalkCommand{kind, 0}; }

}  // namespace

bool IsLookKey(int code) { return code == 'l' || code == 'L'; }

WalkCommand DecodeWalkKey(int prefix, int code) {
  if (IsDirection(code)) return WalkCommand{WalkCommandKind::Move, static_cast<int16_t>(code)};
  if (prefix != kNoPrefix) {
    return Of(prefix == kKeyPrefixFunction && code == kKeyF1 ? WalkCommandKind::Help
                                                             : WalkCommandKind::Nothing);
  }
  switch (code) {
    case kKeyPrefixExtended:
    case kKeyPrefixFunction:
      return Of(WalkCommandKind::Prefix);
    case 'q':
    case 'Q':
    case kKeyEscape:
      return Of(WalkCommandKind::Quit);
    case ' ':
    case 'p':  // the capital P is the Down arrow's code
      return Of(WalkCommandKind::Pause);
    case '?':
      return Of(WalkCommandKind::Help);
    case 'm':  // the capital M is the Right arrow's code
      return Of(WalkCommandKind::Log);
    case '.':
      return Of(WalkCommandKind::Wait);
    default:
      return Of(IsLookKey(code) ? WalkCommandKind::Look : WalkCommandKind::Nothing);
  }
}
