// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The key decoder: terminal byte sequences (xterm, rxvt, the Linux console)
// and UTF-8 text become the key codes a Windows console program reads.
#include "protocol/key_decoder.h"

#include <cstddef>

#include "console/key_codes.h"
#include "console/utf8.h"
#include "protocol/cp932.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBel = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kDelete = 0x7F;
// The eight-bit forms of "ESC [" and "ESC O".
constexpr uint8_t kC1Csi = 0x9B;
constexpr uint8_t kC1Ss3 = 0x8F;
// The lead byte of U+0080..U+00BF, the C1 controls among them, in UTF-8.
constexpr uint8_t kUtf8C1Lead = 0xC2;

// ---------------------------------------------------------------------------
// Key tables
// ---------------------------------------------------------------------------
//
// Terminals disagree on the bytes of a key; the tables below accept the forms
// of xterm, VTE, rxvt, tmux, screen and the Linux console.

// Modifier mask carried by "ESC [ 1 ; m X" as m - 1.
constexpr int kModShift = 1;
constexpr int kModAlt = 2;
constexpr int kModCtrl = 4;
constexpr int kModAll = kModShift | kModAlt | kModCtrl;

// Arrow codes in the order of their final bytes A (up), B (down), C (right), D (left).
struct ArrowCodes {
  int plain;
  int ctrl;  // after kKeyPrefixExtended
  int alt;   // after kKeyPrefixFunction
};
constexpr ArrowCodes kArrows[4] = {
    {kKeyUp, kKeyCtrlUp, kKeyAltUp},
    {kKeyDown, kKeyCtrlDown, kKeyAltDown},
    {kKeyRight, kKeyCtrlRight, kKeyAltRight},
    {kKeyLeft, kKeyCtrlLeft, kKeyAltLeft},
};

// "ESC [ n ~" keys by n (1 and 7 are Home, 4 and 8 End, as terminals differ).
struct TildeKey {
  int number;
  int prefix;
  int code;
};
constexpr TildeKey kTildeKeys[] = {
    {1, kKeyPrefixExtended, kKeyHome},    {2, kKeyPrefixExtended, kKeyInsert},
    {3, kKeyPrefixExtended, kKeyDelete},  {4, kKeyPrefixExtended, kKeyEnd},
    {5, kKeyPrefixExtended, kKeyPageUp},  {6, kKeyPrefixExtended, kKeyPageDown},
    {7, kKeyPrefixExtended, kKeyHome},    {8, kKeyPrefixExtended, kKeyEnd},
    {11, kKeyPrefixFunction, kKeyF1},     {12, kKeyPrefixFunction, kKeyF1 + 1},
    {13, kKeyPrefixFunction, kKeyF1 + 2}, {14, kKeyPrefixFunction, kKeyF1 + 3},
    {15, kKeyPrefixFunction, kKeyF1 + 4}, {17, kKeyPrefixFunction, kKeyF1 + 5},
    {18, kKeyPrefixFunction, kKeyF1 + 6}, {19, kKeyPrefixFunction, kKeyF1 + 7},
    {20, kKeyPrefixFunction, kKeyF1 + 8}, {21, kKeyPrefixFunction, kKeyF1 + 9},
};

// The synchronized-output mode and the DECRPM answers that mean "the terminal knows it".
constexpr int kSyncOutputMode = 2026;
constexpr int kModeNotRecognized = 0;
constexpr int kModeSet = 1;
constexpr int kModePermanentlyReset = 4;

constexpr int kMouseX10Bytes = 3;  // button, column, row after "ESC [ M"
constexpr int kMaxCsiParams = 4;
constexpr int kDefaultParam = -1;  // parameter left empty
constexpr int kMaxParamValue = 65535;

bool IsSequenceByte(uint8_t b) { return b >= 0x20 && b <= 0x7E; }
bool IsCsiParamOrIntermediate(uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool IsUtf8Continuation(uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------
//
// Typed text arrives as UTF-8 and leaves as the code page 932 bytes the game
// reads; anything that is not a whole, valid character gives no code.

// Continuation bytes after a UTF-8 lead byte; 0 for bytes that cannot start a character.
int Utf8Continuations(uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xEF) return 2;
  if (b >= 0xF0 && b <= 0xF4) return 3;
  return 0;
}

int Emit2(int* out, int prefix, int code) {
  out[0] = prefix;
  out[1] = code;
  return 2;
}

void ClearPending(KeyDecoder& d) {
  d.state = KeySequenceState::kIdle;
  d.length = 0;
  d.remaining = 0;
  d.discardCharacter = false;
  d.eightBit = false;
}

// A C1 CSI or SS3, raw or as UTF-8. No terminal's keyboard sends these (keys
// come as ESC sequences), so such a sequence is line noise or a paste: it is
// read to its end and dropped whole, so its tail never becomes keys.
bool StartEightBitSequence(KeyDecoder& d, uint8_t c1) {
  if (c1 != kC1Csi && c1 != kC1Ss3) return false;
  ClearPending(d);
  d.state = c1 == kC1Csi ? KeySequenceState::kCsi : KeySequenceState::kSs3;
  d.eightBit = true;
  return true;
}

// Converts one complete UTF-8 character to its code page 932 bytes; none for
// what is no character or has no form there.
int Utf8ToCp932(const uint8_t* bytes, int length, int* out) {
  const uint32_t cp = DecodeUtf8(bytes, length);
  if (cp == kNoCodePoint) return 0;
  uint8_t code[2];
  const int count = UnicodeToCp932(cp, code);
  for (int i = 0; i < count; ++i) out[i] = code[i];
  return count;
}

// ---------------------------------------------------------------------------
// Escape sequences
// ---------------------------------------------------------------------------

// A CSI sequence split into its parts.
struct CsiParts {
  uint8_t marker;  // private marker '<' '=' '>' '?' before the parameters, or 0
  int params[kMaxCsiParams];
  int paramCount;
  uint8_t intermediate;  // one intermediate byte, or 0
  bool malformed;
};

CsiParts SplitCsi(const uint8_t* bytes, int length) {
  CsiParts p{};
  bool inParam = false;
  for (int i = 0; i < length && !p.malformed; ++i) {
    uint8_t b = bytes[i];
    if (b >= '<' && b <= '?') {
      if (i != 0) p.malformed = true;
      p.marker = b;
    } else if (b >= 0x20 && b <= 0x2F) {
      if (p.intermediate != 0) p.malformed = true;
      p.intermediate = b;
    } else if (p.intermediate != 0 || b == ':') {
      p.malformed = true;  // parameters after an intermediate; sub-parameters mean nothing here
    } else if (b == ';') {
      if (!inParam) {
        if (p.paramCount == kMaxCsiParams) {
          p.malformed = true;
          break;
        }
        p.params[p.paramCount++] = kDefaultParam;
      }
      inParam = false;
    } else {  // a digit
      if (!inParam) {
        if (p.paramCount == kMaxCsiParams) {
          p.malformed = true;
          break;
        }
        p.params[p.paramCount++] = 0;
        inParam = true;
      }
      int& v = p.params[p.paramCount - 1];
      v = v * 10 + (b - '0');
      if (v > kMaxParamValue) p.malformed = true;
    }
  }
  // A trailing ';' leaves one more empty parameter.
  if (length > 0 && bytes[length - 1] == ';' && !p.malformed) {
    if (p.paramCount == kMaxCsiParams)
      p.malformed = true;
    else
      p.params[p.paramCount++] = kDefaultParam;
  }
  return p;
}

// The modifier mask of the second parameter; -1 when it is none the keyboard can give.
int ModifierMask(const CsiParts& p) {
  if (p.paramCount < 2 || p.params[1] == kDefaultParam) return 0;
  int mask = p.params[1] - 1;
  return (mask >= 0 && mask <= kModAll) ? mask : -1;
}

// The first parameter of a cursor key is 1 or left out.
bool FirstParamIsOne(const CsiParts& p) {
  return p.paramCount == 0 || p.params[0] == kDefaultParam || p.params[0] == 1;
}

int EmitArrow(int index, int mask, int* out) {
  const ArrowCodes& a = kArrows[index];
  // Alt wins over Ctrl and Ctrl over Shift, as in the console runtime's key tables.
  if (mask & kModAlt) return Emit2(out, kKeyPrefixFunction, a.alt);
  if (mask & kModCtrl) return Emit2(out, kKeyPrefixExtended, a.ctrl);
  return Emit2(out, kKeyPrefixExtended, a.plain);
}

void RecordSyncOutputReply(KeyDecoder& d, const CsiParts& p) {
  if (p.paramCount != 2 || p.params[0] != kSyncOutputMode) return;
  int value = p.params[1];
  if (value >= kModeSet && value <= kModePermanentlyReset)
    d.syncOutput = SyncOutputReply::kSupported;
  else if (value == kModeNotRecognized)
    d.syncOutput = SyncOutputReply::kUnsupported;
}

// A complete CSI sequence: a key, the synchronized-output reply, or nothing.
int FinishCsi(KeyDecoder& d, uint8_t final, int* out) {
  CsiParts p = SplitCsi(d.bytes, d.length);
  if (p.malformed) return 0;
  if (p.marker == '?' && p.intermediate == '$' && final == 'y') {
    RecordSyncOutputReply(d, p);
    return 0;
  }
  if (p.marker != 0 || p.intermediate != 0 || p.paramCount > 2) return 0;
  int mask = ModifierMask(p);
  if (mask < 0) return 0;
  if (final >= 'A' && final <= 'D') {
    if (!FirstParamIsOne(p)) return 0;
    return EmitArrow(final - 'A', mask, out);
  }
  // Modified Home, End, F-keys and the rest have codes of their own that are left out.
  if (mask != 0) return 0;
  if (final == 'H' || final == 'F') {
    if (!FirstParamIsOne(p)) return 0;
    return Emit2(out, kKeyPrefixExtended, final == 'H' ? kKeyHome : kKeyEnd);
  }
  if (final == '~' && p.paramCount >= 1) {
    for (const TildeKey& k : kTildeKeys)
      if (k.number == p.params[0]) return Emit2(out, k.prefix, k.code);
    return 0;
  }
  if (p.paramCount != 0) return 0;
  if (final == 'Z') return Emit2(out, kKeyPrefixFunction, kKeyShiftTab);
  if (final >= 'a' && final <= 'd') return EmitArrow(final - 'a', kModShift, out);  // rxvt Shift
  return 0;
}

// "ESC O x": cursor and function keys in application mode, and the keypad's own keys.
int FinishSs3(uint8_t b, int* out) {
  if (b >= 'A' && b <= 'D') return EmitArrow(b - 'A', 0, out);
  if (b >= 'a' && b <= 'd') return EmitArrow(b - 'a', kModCtrl, out);  // rxvt Ctrl
  if (b == 'H') return Emit2(out, kKeyPrefixExtended, kKeyHome);
  if (b == 'F') return Emit2(out, kKeyPrefixExtended, kKeyEnd);
  if (b >= 'P' && b <= 'S') return Emit2(out, kKeyPrefixFunction, kKeyF1 + (b - 'P'));
  if (b == 'M') {
    out[0] = kKeyEnter;
    return 1;
  }
  // Keypad application keys "* + , - . / 0-9" come as j..y, and "=" as X.
  if (b >= 'j' && b <= 'y') {
    out[0] = '*' + (b - 'j');
    return 1;
  }
  if (b == 'X') {
    out[0] = '=';
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The state machine
// ---------------------------------------------------------------------------
//
// One byte at a time, so the caller can hand over bytes as they arrive and
// time alone (FlushKeyDecoder) decides whether a lone Esc was a key.

int FeedIdle(KeyDecoder& d, uint8_t b, int64_t nowMs, int* out) {
  bool lineFeedEndsEnter = d.afterCarriageReturn && nowMs - d.carriageReturnMs < kEscapeTimeoutMs;
  d.afterCarriageReturn = false;
  if (b == kEsc) {
    d.state = KeySequenceState::kEscape;
    return 0;
  }
  if (b == kCarriageReturn) {
    d.afterCarriageReturn = true;
    d.carriageReturnMs = nowMs;
    out[0] = kKeyEnter;
    return 1;
  }
  if (b == kLineFeed) {
    if (lineFeedEndsEnter) return 0;
    out[0] = kKeyEnter;
    return 1;
  }
  if (b == kDelete || b == kBackspace) {
    out[0] = kKeyBackspace;
    return 1;
  }
  if (b == 0) return 0;  // Ctrl+Space: no code of its own here
  if (StartEightBitSequence(d, b)) return 0;
  if (b < 0x80) {
    out[0] = b;  // Ctrl+letters, Tab and printable ASCII are their own codes
    return 1;
  }
  int continuations = Utf8Continuations(b);
  if (continuations == 0) return 0;  // a stray continuation or a byte UTF-8 never uses
  d.state = KeySequenceState::kUtf8;
  d.bytes[0] = b;
  d.length = 1;
  d.remaining = continuations;
  return 0;
}

int FeedByte(KeyDecoder& d, uint8_t b, int64_t nowMs, int* out);

// A byte that cannot continue the pending sequence: the sequence is dropped and the byte
// read afresh, so an Enter or a new Esc is not lost with it.
int Restart(KeyDecoder& d, uint8_t b, int64_t nowMs, int* out) {
  ClearPending(d);
  return FeedByte(d, b, nowMs, out);
}

int FeedEscape(KeyDecoder& d, uint8_t b, int64_t nowMs, int* out) {
  switch (b) {
    case '[':
      d.state = KeySequenceState::kCsi;
      d.length = 0;
      return 0;
    case 'O':
      d.state = KeySequenceState::kSs3;
      return 0;
    case 'P':
    case ']':
    case '_':
    case '^':
    case 'X':
      d.state = KeySequenceState::kString;
      return 0;
    case kEsc:
      out[0] = kKeyEscape;  // the first Esc stood alone; the second starts anew
      return 1;
    default:
      break;
  }
  if (b >= 0x80) {
    // Alt with a non-ASCII character: swallow the whole character.
    ClearPending(d);
    int n = FeedIdle(d, b, nowMs, out);
    if (d.state == KeySequenceState::kUtf8) d.discardCharacter = true;
    return n;
  }
  ClearPending(d);  // Alt with a printable or control key has no code: drop both bytes
  return 0;
}

int FeedCsi(KeyDecoder& d, uint8_t b, int64_t nowMs, int* out) {
  if (d.length == 0 && b == '[') {
    d.state = KeySequenceState::kLinuxFunction;
    return 0;
  }
  if (IsCsiParamOrIntermediate(b)) {
    if (d.length == kMaxKeySequenceBytes) {
      d.state = KeySequenceState::kCsiOverlong;
      return 0;
    }
    d.bytes[d.length++] = b;
    return 0;
  }
  if (!IsSequenceByte(b)) return Restart(d, b, nowMs, out);
  if (d.length == 0 && b == 'M') {
    d.state = KeySequenceState::kMouseX10;
    d.remaining = kMouseX10Bytes;
    return 0;
  }
  int n = d.eightBit ? 0 : FinishCsi(d, b, out);
  ClearPending(d);
  return n;
}

int FeedByte(KeyDecoder& d, uint8_t b, int64_t nowMs, int* out) {
  switch (d.state) {
    case KeySequenceState::kIdle:
      return FeedIdle(d, b, nowMs, out);
    case KeySequenceState::kEscape:
      return FeedEscape(d, b, nowMs, out);
    case KeySequenceState::kCsi:
      return FeedCsi(d, b, nowMs, out);
    case KeySequenceState::kCsiOverlong:
      if (IsCsiParamOrIntermediate(b)) return 0;
      if (!IsSequenceByte(b)) return Restart(d, b, nowMs, out);
      ClearPending(d);
      return 0;
    case KeySequenceState::kLinuxFunction: {
      if (!IsSequenceByte(b)) return Restart(d, b, nowMs, out);
      const bool key = !d.eightBit && b >= 'A' && b <= 'E';
      ClearPending(d);
      return key ? Emit2(out, kKeyPrefixFunction, kKeyF1 + (b - 'A')) : 0;
    }
    case KeySequenceState::kSs3: {
      if (!IsSequenceByte(b)) return Restart(d, b, nowMs, out);
      const bool eightBit = d.eightBit;
      ClearPending(d);
      return eightBit ? 0 : FinishSs3(b, out);
    }
    case KeySequenceState::kMouseX10:
      if (--d.remaining == 0) ClearPending(d);
      return 0;
    case KeySequenceState::kString:
      if (b == kBel) ClearPending(d);
      if (b == kEsc) d.state = KeySequenceState::kStringEscape;
      return 0;
    case KeySequenceState::kStringEscape:
      if (b == '\\') {
        ClearPending(d);
        return 0;
      }
      // Any other escape ends the string and begins a sequence of its own.
      ClearPending(d);
      d.state = KeySequenceState::kEscape;
      return FeedEscape(d, b, nowMs, out);
    case KeySequenceState::kUtf8: {
      if (!IsUtf8Continuation(b)) return Restart(d, b, nowMs, out);
      d.bytes[d.length++] = b;
      if (--d.remaining > 0) return 0;
      if (d.length == 2 && d.bytes[0] == kUtf8C1Lead && StartEightBitSequence(d, b)) return 0;
      const int n = d.discardCharacter ? 0 : Utf8ToCp932(d.bytes, d.length, out);
      ClearPending(d);
      return n;
    }
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

void ResetKeyDecoder(KeyDecoder& decoder) { decoder = KeyDecoder{}; }

int FeedKeyByte(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, int* out) {
  // Silence long enough ends whatever was pending before this byte is read.
  int n = FlushKeyDecoder(decoder, nowMs, out);
  n += FeedByte(decoder, byte, nowMs, out + n);
  if (decoder.state != KeySequenceState::kIdle) decoder.lastByteMs = nowMs;
  return n;
}

int FlushKeyDecoder(KeyDecoder& decoder, int64_t nowMs, int* out) {
  if (KeyDecoderTimeout(decoder, nowMs) != 0) return 0;
  bool loneEscape = decoder.state == KeySequenceState::kEscape;
  ClearPending(decoder);
  if (!loneEscape) return 0;
  out[0] = kKeyEscape;
  return 1;
}

int KeyDecoderTimeout(const KeyDecoder& decoder, int64_t nowMs) {
  if (decoder.state == KeySequenceState::kIdle) return -1;
  const int limit =
      decoder.state == KeySequenceState::kEscape ? kEscapeTimeoutMs : kSequenceTimeoutMs;
  int64_t left = decoder.lastByteMs + limit - nowMs;
  return left > 0 ? static_cast<int>(left) : 0;
}
