// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Turns the bytes a terminal sends for key presses into the key codes of the
// Windows console keyboard (key_codes.h). Functions over a fixed-size record:
// the caller reads the bytes and the clock.
#pragma once

#include <cstdint>

constexpr int kEscapeTimeoutMs = 50;  // a lone Esc is reported after this much silence
constexpr int kMaxKeysPerByte = 8;    // most codes one FeedKeyByte call can produce

// How long the rest of a sequence is awaited once it has begun (ESC [, ESC O,
// a C1 CSI or SS3, a UTF-8 lead byte). The bytes of one key leave the
// terminal together; a gap inside them comes from the link cutting them into
// packets, and a lost packet arrives again after TCP's retransmission timeout
// (at least 200 ms on Linux) plus a round trip (600 ms over a satellite), so a
// second is enough for one retransmission on the slowest links. A lone Esc
// cannot wait that long; the bytes after "ESC [" already tell a sequence from
// a typed Esc, so only a sequence cut off for good pays the wait.
constexpr int kSequenceTimeoutMs = 1000;

// Longest escape sequence kept; longer ones are swallowed to their end and dropped.
constexpr int kMaxKeySequenceBytes = 32;

// What the pending bytes are the start of.
enum class KeySequenceState : uint8_t {
  kIdle,           // nothing pending
  kEscape,         // ESC
  kCsi,            // ESC [ with parameter and intermediate bytes
  kCsiOverlong,    // a CSI sequence past kMaxKeySequenceBytes, swallowed to its final byte
  kLinuxFunction,  // ESC [ [ (Linux console F1-F5)
  kSs3,            // ESC O
  kMouseX10,       // ESC [ M and its three raw bytes
  kString,         // ESC P, ESC ], ESC _, ESC ^, ESC X: a reply string up to BEL or ESC backslash
  kStringEscape,   // ESC inside such a string
  kUtf8,           // a UTF-8 character not yet complete
};

// What the terminal answered to the synchronized-output query, if anything.
enum class SyncOutputReply : uint8_t {
  kNone,         // no answer (yet)
  kSupported,    // the terminal knows the mode
  kUnsupported,  // the terminal says it does not
};

struct KeyDecoder {
  KeySequenceState state;
  uint8_t bytes[kMaxKeySequenceBytes];  // CSI parameter/intermediate bytes or UTF-8 bytes so far
  int length;                           // bytes used
  int remaining;                        // UTF-8 continuation or mouse bytes still expected
  bool discardCharacter;                // the UTF-8 character came with Alt: drop it
  bool eightBit;                        // begun by a C1 control: read to its end, gives no key
  int64_t lastByteMs;                   // when the latest pending byte arrived
  bool afterCarriageReturn;             // a line feed right after CR is part of the same Enter
  int64_t carriageReturnMs;
  SyncOutputReply syncOutput;
};

// Starts the decoder afresh: drops whatever is pending and forgets the
// terminal's answers.
void ResetKeyDecoder(KeyDecoder& decoder);
// Feeds one byte that arrived at nowMs; writes the key codes it completes to out[0..], returns how
// many.
int FeedKeyByte(KeyDecoder& decoder, uint8_t byte, int64_t nowMs, int* out);
// Called when no byte is waiting: a lone Esc pending for kEscapeTimeoutMs or more becomes 27, and
// a sequence pending for kSequenceTimeoutMs is dropped whole. Returns how many codes it wrote.
int FlushKeyDecoder(KeyDecoder& decoder, int64_t nowMs, int* out);
// Milliseconds until FlushKeyDecoder would act; -1 when nothing is pending.
int KeyDecoderTimeout(const KeyDecoder& decoder, int64_t nowMs);
