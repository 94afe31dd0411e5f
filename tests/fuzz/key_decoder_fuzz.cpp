// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the key decoder with bytes and the time between them. Properties: the
// state stays within its bounds, every code is 0..255, a complete sequence the
// decoder does not know gives no key, and a known one exactly its codes.
//
// Input: steps, each an op byte and its operands.
//   0x00-0x3F  feed the next byte after gap(op)
//   0x40-0x7F  flush after gap(op)
//   0x80-0xBF  a known key (the next byte picks it), its bytes apart by gap(op) within the limits
//   0xC0-0xFF  an unknown complete sequence of kind op & 3: the next byte gives its length,
//              then as many bytes picked into its byte ranges, then its final byte
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "console/key_codes.h"
#include "fuzz/fuzz_support.h"
#include "protocol/key_decoder.h"

namespace {

// Gaps around every limit the decoder has, chosen by the low six bits.
constexpr int64_t kGaps[] = {0,
                             1,
                             2,
                             10,
                             kEscapeTimeoutMs - 1,
                             kEscapeTimeoutMs,
                             kEscapeTimeoutMs + 1,
                             100,
                             kSequenceTimeoutMs - 1,
                             kSequenceTimeoutMs,
                             kSequenceTimeoutMs + 1,
                             5000};
int64_t Gap(uint8_t op) { return kGaps[(op & 0x3F) % std::size(kGaps)]; }

struct KnownKey {
  const char* bytes;
  std::vector<int> codes;
};

const KnownKey kKnownKeys[] = {
    {"\033[A", {kKeyPrefixExtended, kKeyUp}},
    {"\033OB", {kKeyPrefixExtended, kKeyDown}},
    {"\033[1;5C", {kKeyPrefixExtended, kKeyCtrlRight}},
    {"\033[1;3D", {kKeyPrefixFunction, kKeyAltLeft}},
    {"\033[H", {kKeyPrefixExtended, kKeyHome}},
    {"\033[4~", {kKeyPrefixExtended, kKeyEnd}},
    {"\033[3~", {kKeyPrefixExtended, kKeyDelete}},
    {"\033[6~", {kKeyPrefixExtended, kKeyPageDown}},
    {"\033OP", {kKeyPrefixFunction, kKeyF1}},
    {"\033[21~", {kKeyPrefixFunction, kKeyF1 + 9}},
    {"\033[[E", {kKeyPrefixFunction, kKeyF1 + 4}},
    {"\033[Z", {kKeyPrefixFunction, kKeyShiftTab}},
    {"\033Oj", {'*'}},
    {"\r", {kKeyEnter}},
    {"\r\n", {kKeyEnter}},
    {"\x7f", {kKeyBackspace}},
    {"H", {kKeyUp}},
    {"\xe3\x81\x82", {0x82, 0xA0}},  // あ
};

KeyDecoder& Decoder() {
  static KeyDecoder* decoder = [] {
    static KeyDecoder d;
    ResetKeyDecoder(d);
    return &d;
  }();
  return *decoder;
}

struct Run {
  KeyDecoder& d;
  int64_t now = 0;
  std::vector<int> codes;

  void CheckState() {
    using fuzz::Check;
    Check(d.length >= 0 && d.length <= kMaxKeySequenceBytes, "pending bytes within the buffer");
    Check(d.remaining >= 0 && d.remaining <= 3, "awaited bytes within a character or mouse report");
    Check(static_cast<int>(d.state) <= static_cast<int>(KeySequenceState::kUtf8), "a known state");
    const int timeout = KeyDecoderTimeout(d, now);
    Check(timeout >= -1 && timeout <= kSequenceTimeoutMs, "timeout within the longest limit");
    Check((timeout == -1) == (d.state == KeySequenceState::kIdle), "a timeout while pending");
  }

  void Take(const int* out, int n) {
    fuzz::Check(n >= 0 && n <= kMaxKeysPerByte, "code count within kMaxKeysPerByte");
    for (int i = 0; i < n; ++i) {
      fuzz::Check(out[i] >= 0 && out[i] <= 255, "codes are 0..255");
      codes.push_back(out[i]);
    }
    CheckState();
  }

  void Feed(uint8_t byte, int64_t gap) {
    now += gap;
    int out[kMaxKeysPerByte];
    Take(out, FeedKeyByte(d, byte, now, out));
  }

  void Flush(int64_t gap) {
    now += gap;
    int out[kMaxKeysPerByte];
    Take(out, FlushKeyDecoder(d, now, out));
  }

  // Lets whatever is pending end, then forgets the codes so far.
  void Settle() {
    Flush(kSequenceTimeoutMs);
    fuzz::Check(d.state == KeySequenceState::kIdle, "nothing pending after the longest limit");
    codes.clear();
  }

  // Feeds a sequence with gaps under the limits, then a sentinel key, and
  // checks that exactly `expected` and the sentinel came out.
  void FeedWhole(const std::vector<uint8_t>& bytes, int64_t gap, std::vector<int> expected) {
    Settle();
    for (size_t i = 0; i < bytes.size(); ++i) {
      // A lone Esc and the line feed of CR LF are told apart by the shorter limit.
      const bool shortLimit = i > 0 && (bytes[i - 1] == 0x1B || bytes[i - 1] == '\r');
      const int64_t limit = shortLimit ? kEscapeTimeoutMs : kSequenceTimeoutMs;
      Feed(bytes[i], i == 0 ? 0 : gap % limit);
    }
    Feed('x', 1);
    Flush(kSequenceTimeoutMs);
    expected.push_back('x');
    fuzz::Check(codes == expected, "a whole sequence gives exactly its codes");
    codes.clear();
  }
};

// Picks a byte into [first, last].
uint8_t Pick(uint8_t b, uint8_t first, uint8_t last) {
  return static_cast<uint8_t>(first + b % (last - first + 1));
}

std::vector<uint8_t> UnknownSequence(fuzz::Input& in, int kind) {
  std::vector<uint8_t> bytes;
  // Past the decoder's buffer too. At least one byte before the final: "CSI ["
  // and "CSI M" begin longer sequences.
  const int length = 1 + in.Byte() % 48;
  switch (kind) {
    case 0:  // CSI with a private marker: no key has one
      bytes = {0x1B, '[', Pick(in.Byte(), '<', '>')};
      break;
    case 1:  // C1 CSI, raw or in UTF-8
      bytes = in.Byte() & 1 ? std::vector<uint8_t>{0x9B} : std::vector<uint8_t>{0xC2, 0x9B};
      break;
    case 2: {  // SS3 with a final no key uses
      constexpr uint8_t kUnused[] = {' ', '!', '0', '9', 'E', 'G', 'I',
                                     'L', 'N', 'W', 'Z', 'i', 'z', '~'};
      bytes = {0x1B, 'O', kUnused[in.Byte() % std::size(kUnused)]};
      return bytes;
    }
    default:  // OSC string ended by BEL
      bytes = {0x1B, ']'};
      for (int i = 0; i < length; ++i) bytes.push_back(Pick(in.Byte(), 0x20, 0x7E));
      bytes.push_back(0x07);
      return bytes;
  }
  for (int i = 0; i < length; ++i) bytes.push_back(Pick(in.Byte(), 0x20, 0x3F));
  bytes.push_back(Pick(in.Byte(), 0x40, 0x7E));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyDecoder& d = Decoder();
  ResetKeyDecoder(d);
  Run run{d, 0, {}};
  fuzz::Input in{data, size};
  while (in.More()) {
    const uint8_t op = in.Byte();
    switch (op >> 6) {
      case 0:
        run.Feed(in.Byte(), Gap(op));
        break;
      case 1:
        run.Flush(Gap(op));
        break;
      case 2: {
        const KnownKey& key = kKnownKeys[in.Byte() % std::size(kKnownKeys)];
        std::vector<uint8_t> bytes(key.bytes, key.bytes + std::strlen(key.bytes));
        run.FeedWhole(bytes, Gap(op), key.codes);
        break;
      }
      default:
        run.FeedWhole(UnknownSequence(in, op & 3), Gap(op), {});
        break;
    }
  }
  return 0;
}
