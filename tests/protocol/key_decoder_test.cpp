// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Tests of the key decoder: terminal byte sequences in, console key codes out.
#include "protocol/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "console/key_codes.h"

namespace {

// Feeds the pieces' bytes, 1 ms apart within a piece and gapMs between pieces,
// then lets the decoder go silent long enough to settle, and collects every
// code it produced.
std::vector<int> DecodePieces(KeyDecoder& decoder, const std::vector<std::string>& pieces,
                              int64_t gapMs) {
  std::vector<int> codes;
  // Each feed or flush call writes its codes from the start of this buffer, so they are copied out
  // before the next call overwrites them. Only the first n entries belong to the latest call.
  int out[kMaxKeysPerByte];
  int64_t now = 0;
  for (const std::string& piece : pieces) {
    for (char c : piece) {
      int n = FeedKeyByte(decoder, static_cast<uint8_t>(c), now, out);
      // The checks are EXPECT_ because a fatal ASSERT_ returns without a value and does not
      // compile in a function that returns a vector.
      EXPECT_GE(n, 0);
      EXPECT_LE(n, kMaxKeysPerByte);
      codes.insert(codes.end(), out, out + n);
      now += 1;
    }
    // The last byte already moved the clock on by 1 ms, so adding gapMs - 1 puts the next piece
    // exactly gapMs after it. With {"\033O", "P"} and a gap of 60, the bytes arrive at 0, 1 and
    // 61.
    now += gapMs - 1;
  }
  // Counted from beyond the last byte, so even a sequence that arrived at the very end has run out
  // its longer wait, and a lone Esc its shorter one.
  const int64_t settled = now + kSequenceTimeoutMs;
  int n = FlushKeyDecoder(decoder, settled, out);
  codes.insert(codes.end(), out, out + n);
  // One flush must leave nothing pending. This also lets a caller decode again with the same
  // decoder although the clock restarts at 0 on each call.
  EXPECT_EQ(KeyDecoderTimeout(decoder, settled), -1);
  return codes;
}

// Feeds bytes gapMs apart.
std::vector<int> Decode(KeyDecoder& decoder, const std::string& bytes, int64_t gapMs = 1) {
  // One piece per byte makes the gap apply between all bytes; at the default of 1 ms no time limit
  // comes into play before the final flush. The decoder is not reset here, so its state carries
  // over from the caller.
  std::vector<std::string> pieces;
  for (char c : bytes) pieces.emplace_back(1, c);
  return DecodePieces(decoder, pieces, gapMs);
}

// A new decoder for each call keeps one table row from affecting another.
std::vector<int> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  ResetKeyDecoder(decoder);
  return Decode(decoder, bytes);
}

// One row of the table: the bytes, fed 1 ms apart, and the full list of codes they must give. Rows
// ending in a plain x check that a dropped sequence neither leaks its bytes as keys nor swallows
// the key typed after it.
struct KeyCase {
  const char* name;
  // A std::string rather than a C string, so that a row can hold a NUL byte, as "nul dropped"
  // does.
  std::string bytes;
  // Empty when the input is dropped. A special key is two codes, and the prefix matters: kKeyUp on
  // its own is also what a typed capital H gives, as the "capital hkmp" row shows.
  std::vector<int> codes;
};

// "\033" rather than "\x1b": an octal escape stops after three digits, a hex one does not.
const KeyCase kKeyCases[] = {
    // Arrows in both forms, with Shift the same, then Ctrl and Alt.
    {"up", "\033[A", {kKeyPrefixExtended, kKeyUp}},
    {"down", "\033[B", {kKeyPrefixExtended, kKeyDown}},
    {"right", "\033[C", {kKeyPrefixExtended, kKeyRight}},
    {"left", "\033[D", {kKeyPrefixExtended, kKeyLeft}},
    {"up application", "\033OA", {kKeyPrefixExtended, kKeyUp}},
    {"down application", "\033OB", {kKeyPrefixExtended, kKeyDown}},
    {"right application", "\033OC", {kKeyPrefixExtended, kKeyRight}},
    {"left application", "\033OD", {kKeyPrefixExtended, kKeyLeft}},
    {"up with explicit no modifier", "\033[1;1A", {kKeyPrefixExtended, kKeyUp}},
    {"shift up", "\033[1;2A", {kKeyPrefixExtended, kKeyUp}},
    {"shift left", "\033[1;2D", {kKeyPrefixExtended, kKeyLeft}},
    {"ctrl up", "\033[1;5A", {kKeyPrefixExtended, kKeyCtrlUp}},
    {"ctrl down", "\033[1;5B", {kKeyPrefixExtended, kKeyCtrlDown}},
    {"ctrl right", "\033[1;5C", {kKeyPrefixExtended, kKeyCtrlRight}},
    {"ctrl left", "\033[1;5D", {kKeyPrefixExtended, kKeyCtrlLeft}},
    {"ctrl shift up counts as ctrl", "\033[1;6A", {kKeyPrefixExtended, kKeyCtrlUp}},
    {"alt up", "\033[1;3A", {kKeyPrefixFunction, kKeyAltUp}},
    {"alt down", "\033[1;3B", {kKeyPrefixFunction, kKeyAltDown}},
    {"alt right", "\033[1;3C", {kKeyPrefixFunction, kKeyAltRight}},
    {"alt left", "\033[1;3D", {kKeyPrefixFunction, kKeyAltLeft}},
    {"ctrl alt up counts as alt", "\033[1;7A", {kKeyPrefixFunction, kKeyAltUp}},
    {"rxvt shift up", "\033[a", {kKeyPrefixExtended, kKeyUp}},
    {"rxvt ctrl left", "\033Od", {kKeyPrefixExtended, kKeyCtrlLeft}},
    {"meta modifier dropped", "\033[1;9A", {}},
    {"arrow with other first parameter dropped", "\033[2;5A", {}},
    // The cursor block.
    {"home csi", "\033[H", {kKeyPrefixExtended, kKeyHome}},
    {"end csi", "\033[F", {kKeyPrefixExtended, kKeyEnd}},
    {"home ss3", "\033OH", {kKeyPrefixExtended, kKeyHome}},
    {"end ss3", "\033OF", {kKeyPrefixExtended, kKeyEnd}},
    {"home 1~", "\033[1~", {kKeyPrefixExtended, kKeyHome}},
    {"home 7~", "\033[7~", {kKeyPrefixExtended, kKeyHome}},
    {"end 4~", "\033[4~", {kKeyPrefixExtended, kKeyEnd}},
    {"end 8~", "\033[8~", {kKeyPrefixExtended, kKeyEnd}},
    {"insert", "\033[2~", {kKeyPrefixExtended, kKeyInsert}},
    {"delete", "\033[3~", {kKeyPrefixExtended, kKeyDelete}},
    {"page up", "\033[5~", {kKeyPrefixExtended, kKeyPageUp}},
    {"page down", "\033[6~", {kKeyPrefixExtended, kKeyPageDown}},
    {"ctrl home dropped", "\033[1;5H", {}},
    {"shift delete dropped", "\033[3;2~", {}},
    // Function keys.
    {"f1 ss3", "\033OP", {kKeyPrefixFunction, kKeyF1}},
    {"f2 ss3", "\033OQ", {kKeyPrefixFunction, kKeyF1 + 1}},
    {"f3 ss3", "\033OR", {kKeyPrefixFunction, kKeyF1 + 2}},
    {"f4 ss3", "\033OS", {kKeyPrefixFunction, kKeyF1 + 3}},
    {"f1 11~", "\033[11~", {kKeyPrefixFunction, kKeyF1}},
    {"f4 14~", "\033[14~", {kKeyPrefixFunction, kKeyF1 + 3}},
    {"f1 linux", "\033[[A", {kKeyPrefixFunction, kKeyF1}},
    {"f5 linux", "\033[[E", {kKeyPrefixFunction, kKeyF1 + 4}},
    {"f5", "\033[15~", {kKeyPrefixFunction, kKeyF1 + 4}},
    {"f6", "\033[17~", {kKeyPrefixFunction, kKeyF1 + 5}},
    {"f7", "\033[18~", {kKeyPrefixFunction, kKeyF1 + 6}},
    {"f8", "\033[19~", {kKeyPrefixFunction, kKeyF1 + 7}},
    {"f9", "\033[20~", {kKeyPrefixFunction, kKeyF1 + 8}},
    {"f10", "\033[21~", {kKeyPrefixFunction, kKeyF1 + 9}},
    {"f11 dropped", "\033[23~", {}},
    {"shift f1 dropped", "\033[1;2P", {}},
    {"linux unknown dropped", "\033[[Z", {}},
    {"shift tab", "\033[Z", {kKeyPrefixFunction, kKeyShiftTab}},
    // Keys with a character of their own.
    {"enter", "\r", {kKeyEnter}},
    {"line feed as enter", "\n", {kKeyEnter}},
    {"cr lf is one enter", "\r\n", {kKeyEnter}},
    {"two lone line feeds", "\n\n", {kKeyEnter, kKeyEnter}},
    {"backspace del", "\x7f", {kKeyBackspace}},
    {"backspace bs", "\b", {kKeyBackspace}},
    {"tab", "\t", {kKeyTab}},
    {"ctrl a and ctrl z", "\x01\x1a", {1, 26}},
    {"nul dropped", std::string(1, '\0'), {}},
    {"capital hkmp", "HKMP", {kKeyUp, kKeyLeft, kKeyRight, kKeyDown}},
    {"digits and space", "0 9", {48, 32, 57}},
    {"keypad application keys", "\033Op\033Oy\033Oj\033OM", {'0', '9', '*', kKeyEnter}},
    // Esc.
    {"lone esc", "\033", {kKeyEscape}},
    {"esc esc", "\033\033", {kKeyEscape, kKeyEscape}},
    {"esc esc arrow", "\033\033[A", {kKeyEscape, kKeyPrefixExtended, kKeyUp}},
    // UTF-8 text arrives as code page 932 bytes.
    {"hiragana a", "あ", {0x82, 0xA0}},
    {"black circle", "●", {0x81, 0x9C}},
    {"half-width katakana", "ｱ", {0xB1}},
    {"nec row circled one", "①", {0x87, 0x40}},
    {"text mixed with keys", "aあ\033[Ab", {'a', 0x82, 0xA0, kKeyPrefixExtended, kKeyUp, 'b'}},
    {"no cp932 form dropped", "😀x", {'x'}},
    {"stray continuation dropped", "\x80x", {'x'}},
    {"overlong form dropped", "\xc0\xafx", {'x'}},
    {"encoded surrogate dropped", "\xed\xa0\x80x", {'x'}},
    {"cut character dropped, next byte kept", "\xe3\x81x", {'x'}},
    {"cut character before esc", "\xe3\033[A", {kKeyPrefixExtended, kKeyUp}},
    // Everything else is dropped whole.
    {"alt letter", "\033ax", {'x'}},
    {"alt capital", "\033Hx", {'x'}},
    {"alt enter", "\033\rx", {'x'}},
    {"alt non-ascii", "\033あx", {'x'}},
    {"unknown csi", "\033[99;99;99qx", {'x'}},
    {"unknown ss3", "\033OZx", {'x'}},
    {"focus in and out", "\033[I\033[Ox", {'x'}},
    {"cursor position report", "\033[12;40Rx", {'x'}},
    {"shift f3 shaped report", "\033[1;2Rx", {'x'}},
    {"sgr mouse", "\033[<0;120;40Mx", {'x'}},
    {"x10 mouse", "\033[M \xff\x80x", {'x'}},
    {"device attributes", "\033[?62;22cx", {'x'}},
    {"other mode report", "\033[?25;1$yx", {'x'}},
    {"osc reply ended by bel", "\033]11;rgb:0000/0000/0000\ax", {'x'}},
    {"dcs reply ended by st", "\033P>|xterm(390)\033\\x", {'x'}},
    {"colon parameters", "\033[1;5:1Ax", {'x'}},
    {"too many parameters", "\033[1;1;1;1;1Ax", {'x'}},
    {"overlong sequence", "\033[" + std::string(100, '1') + "Ax", {'x'}},
    {"enter inside a sequence", "\033[1;\r", {kKeyEnter}},
    {"esc inside a sequence", "\033[1\033[B", {kKeyPrefixExtended, kKeyDown}},
    {"sequence cut short", "\033[1;", {}},
};

// Failures name the row instead of dumping the record's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

// A lone Esc or an unfinished sequence at the end of a row is settled by the flush in
// DecodePieces, which is why "lone esc" gives a code and "sequence cut short" gives none.
TEST_P(KeyTable, Decodes) { EXPECT_EQ(Decode(GetParam().bytes), GetParam().codes); }

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "home 1~"
// becomes "home_1_". Names must still differ after this replacement, so two rows that differ only
// in punctuation would clash.
std::string CaseName(const ::testing::TestParamInfo<KeyCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) name += isalnum(*c) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(KeyDecoder, KeyTable, ::testing::ValuesIn(kKeyCases), CaseName);

// Gives tests direct control of the clock: Feed and Flush take the time in milliseconds and return
// how many codes they wrote to out. GoogleTest builds a new fixture for each test, but a loop over
// cases inside one test has to reset the decoder itself.
class KeyDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetKeyDecoder(decoder); }
  int Feed(uint8_t byte, int64_t nowMs) { return FeedKeyByte(decoder, byte, nowMs, out); }
  int Flush(int64_t nowMs) { return FlushKeyDecoder(decoder, nowMs, out); }
  KeyDecoder decoder;
  int out[kMaxKeysPerByte];
};

// The timeout is the number of milliseconds left before a flush has something to settle: -1 when
// nothing is pending, 0 when it is due. Starting at 1000 rather than 0 shows that the wait is
// measured from the byte's own time.
TEST_F(KeyDecoderTest, FlushReportsLoneEscOnlyAtTheLimit) {
  EXPECT_EQ(KeyDecoderTimeout(decoder, 1000), -1);
  EXPECT_EQ(Feed(0x1B, 1000), 0);
  EXPECT_EQ(KeyDecoderTimeout(decoder, 1000), kEscapeTimeoutMs);
  EXPECT_EQ(KeyDecoderTimeout(decoder, 1000 + kEscapeTimeoutMs - 1), 1);
  // A flush 1 ms early must leave the Esc pending, or the flush at the limit would find nothing to
  // report.
  EXPECT_EQ(Flush(1000 + kEscapeTimeoutMs - 1), 0);
  EXPECT_EQ(KeyDecoderTimeout(decoder, 1000 + kEscapeTimeoutMs), 0);
  // Fatal, because out[0] holds a code only if the flush wrote one.
  ASSERT_EQ(Flush(1000 + kEscapeTimeoutMs), 1);
  EXPECT_EQ(out[0], kKeyEscape);
  EXPECT_EQ(KeyDecoderTimeout(decoder, 1000 + kEscapeTimeoutMs), -1);
  // The Esc was consumed when it was reported, so a later flush must not report it again.
  EXPECT_EQ(Flush(2000), 0);
}

// The byte after Esc decides: just under the limit it continues a sequence, at the limit
// the Esc was a key of its own and the rest is typed text.
TEST_F(KeyDecoderTest, ByteAfterEscJustUnderAndAtTheLimit) {
  EXPECT_EQ(Decode(decoder, "\033[A", kEscapeTimeoutMs - 1),
            (std::vector<int>{kKeyPrefixExtended, kKeyUp}));
  // Nothing flushes between the bytes, so feeding '[' must itself notice that the Esc has expired
  // and give the Esc first and then the bracket.
  EXPECT_EQ(Decode(decoder, "\033[A", kEscapeTimeoutMs), (std::vector<int>{kKeyEscape, '[', 'A'}));
}

// A slow link delivers a key's bytes in pieces. Once a sequence has begun its
// tail is awaited for kSequenceTimeoutMs, counted from the latest byte; a tail
// later than that finds the sequence dropped whole and is read as typed keys.
TEST_F(KeyDecoderTest, SplitSequences) {
  // The expected result for a sequence that is recognised and dropped together with its late tail.
  const std::vector<int> none;
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    // The gap separates pieces only; bytes within a piece stay 1 ms apart. In the byte-by-byte
    // rows the whole sequence takes longer than kSequenceTimeoutMs, yet it decodes because each
    // byte starts the wait afresh.
    int64_t gapMs;
    std::vector<int> codes;
  } cases[] = {
      {"ss3 f1, its final late", {"\033O", "P"}, 60, {kKeyPrefixFunction, kKeyF1}},
      {"csi ctrl home, its final late", {"\033[1;5", "H"}, 60, none},
      {"csi ctrl right, byte by byte",
       {"\033[", "1", ";", "5", "C"},
       kSequenceTimeoutMs - 1,
       {kKeyPrefixExtended, kKeyCtrlRight}},
      {"utf-8 character, byte by byte",
       {"\xe3", "\x81", "\x82"},
       kSequenceTimeoutMs - 1,
       {0x82, 0xA0}},
      {"c1 csi", {"\x9b", "A"}, 60, none},
      {"c1 csi as utf-8", {"\xc2\x9b", "A"}, 60, none},
      {"c1 csi with parameters", {"\x9b", "1;5", "H"}, 60, none},
      {"c1 ss3", {"\x8f", "P"}, 60, none},
      {"c1 ss3 as utf-8", {"\xc2\x8f", "P"}, 60, none},
      {"c1 linux function key", {"\x9b[", "A"}, 60, none},
      {"tail after the limit", {"\033O", "P"}, kSequenceTimeoutMs, {'P'}},
      {"c1 tail after the limit", {"\x9b", "A"}, kSequenceTimeoutMs, {'A'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each case clears the state itself.
    ResetKeyDecoder(decoder);
    EXPECT_EQ(DecodePieces(decoder, c.pieces, c.gapMs), c.codes);
  }
}

// A lone Esc is told from a sequence in kEscapeTimeoutMs; a begun sequence waits longer.
TEST_F(KeyDecoderTest, StalledSequenceIsDroppedByFlush) {
  Feed(0x1B, 0);
  EXPECT_EQ(KeyDecoderTimeout(decoder, 0), kEscapeTimeoutMs);
  Feed('[', 1);
  // The bracket turns a possible lone Esc into a begun sequence, which switches the wait to the
  // longer limit and counts it from this byte at 1 ms.
  EXPECT_EQ(KeyDecoderTimeout(decoder, 1), kSequenceTimeoutMs);
  Feed('1', 2);
  // The limit now runs from the '1' fed at 2 ms. Had it still run from the bracket at 1 ms, this
  // flush would already have dropped the sequence.
  EXPECT_EQ(Flush(2 + kSequenceTimeoutMs - 1), 0);
  EXPECT_EQ(KeyDecoderTimeout(decoder, 2 + kSequenceTimeoutMs - 1), 1);
  EXPECT_EQ(Flush(2 + kSequenceTimeoutMs), 0);
  // Both flushes return 0, so only the timeout tells a dropped sequence from one still waiting: 1
  // before the limit, -1 after it.
  EXPECT_EQ(KeyDecoderTimeout(decoder, 2 + kSequenceTimeoutMs), -1);
}

TEST_F(KeyDecoderTest, LineFeedLongAfterCarriageReturnIsItsOwnEnter) {
  // The table's "cr lf is one enter" row has the two bytes 1 ms apart. Here the line feed comes
  // kEscapeTimeoutMs after the carriage return and is no longer taken as part of the same Enter.
  EXPECT_EQ(Decode(decoder, "\r\n", kEscapeTimeoutMs), (std::vector<int>{kKeyEnter, kKeyEnter}));
}

// A reply about mode 2026 is not a key: it gives no codes and is recorded in the decoder's
// syncOutput field instead. Values 1 to 4 all count as supported, since the terminal knows the
// mode whatever its current setting, and 0 means it does not.
TEST_F(KeyDecoderTest, SynchronizedOutputReplySetsTheReport) {
  struct Reply {
    const char* bytes;
    SyncOutputReply report;
  };
  constexpr auto kSupported = SyncOutputReply::kSupported;
  const Reply replies[] = {
      {"\033[?2026;1$y", kSupported},
      {"\033[?2026;2$y", kSupported},
      {"\033[?2026;3$y", kSupported},
      {"\033[?2026;4$y", kSupported},
      {"\033[?2026;0$y", SyncOutputReply::kUnsupported},
      {"\033[?2027;1$y", SyncOutputReply::kNone},
  };
  for (const Reply& reply : replies) {
    SCOPED_TRACE(reply.bytes);
    // Reset also puts syncOutput back to kNone; otherwise the row for mode 2027, which must leave
    // the field alone, would still see the kUnsupported of the row before it.
    ResetKeyDecoder(decoder);
    EXPECT_TRUE(Decode(decoder, reply.bytes).empty());
    EXPECT_EQ(decoder.syncOutput, reply.report);
  }
}

// Without the reset, the pending Esc and bracket would join the A into an Up arrow; after it, A is
// an ordinary typed letter.
TEST_F(KeyDecoderTest, ResetDropsPendingBytes) {
  Feed(0x1B, 0);
  Feed('[', 1);
  ResetKeyDecoder(decoder);
  EXPECT_EQ(KeyDecoderTimeout(decoder, 2), -1);
  EXPECT_EQ(Decode(decoder, "A"), (std::vector<int>{'A'}));
}

}  // namespace
