// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The protocol's code page 932 tables against the C library's own CP932
// converter, for every code in both directions: the tables were read off it
// and must say the same as the conversion the POSIX build had before them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "protocol/cp932.h"

namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The whole input converted, or nothing when iconv refuses any of it.
  bool Convert(const std::string& in, std::string& out) {
    char inBytes[8];
    char outBytes[16];
    in.copy(inBytes, sizeof inBytes);
    char* inPtr = inBytes;
    size_t inLeft = in.size();
    char* outPtr = outBytes;
    size_t outLeft = sizeof outBytes;
    const size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (result == static_cast<size_t>(-1) || inLeft != 0) return false;
    out.assign(outBytes, sizeof outBytes - outLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

std::string Utf32(uint32_t cp) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((cp >> (8 * i)) & 0xFF);
  return bytes;
}

// The code point iconv gives for `bytes`, kNoCodePoint when it refuses them.
uint32_t IconvCodePoint(Iconv& toUnicode, const std::string& bytes) {
  std::string utf32;
  if (!toUnicode.Convert(bytes, utf32) || utf32.size() != 4) return kNoCodePoint;
  uint32_t cp = 0;
  for (int i = 3; i >= 0; --i) cp = (cp << 8) | static_cast<uint8_t>(utf32[i]);
  return cp;
}

TEST(Cp932TableTest, EveryByteAndPairGivesWhatIconvGives) {
  Iconv toUnicode("UTF-32LE", "CP932");
  ASSERT_TRUE(toUnicode.ok());
  int differences = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const uint32_t want = IconvCodePoint(toUnicode, std::string(1, static_cast<char>(byte)));
    const uint32_t got = Cp932SingleToUnicode(static_cast<uint8_t>(byte));
    if (got != want && ++differences <= 5) ADD_FAILURE() << "byte " << byte;
  }
  // Every pair of bytes, the lead and trail ranges' outsides included.
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const auto l = static_cast<uint8_t>(lead);
      const auto t = static_cast<uint8_t>(trail);
      const uint32_t want = IconvCodePoint(toUnicode, {static_cast<char>(l), static_cast<char>(t)});
      if (Cp932PairToUnicode(l, t) != want && ++differences <= 5) {
        ADD_FAILURE() << "pair " << lead << " " << trail;
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(Cp932TableTest, EveryCodePointGivesWhatIconvGives) {
  Iconv fromUnicode("CP932", "UTF-32LE");
  ASSERT_TRUE(fromUnicode.ok());
  int differences = 0;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string want;
    if (!fromUnicode.Convert(Utf32(cp), want)) want.clear();
    uint8_t bytes[2] = {};
    const int n = UnicodeToCp932(cp, bytes);
    const std::string got(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
    if (got != want && ++differences <= 5) ADD_FAILURE() << "U+" << std::hex << cp;
  }
  EXPECT_EQ(differences, 0);
}

// Where code page 932 parts from plain Shift_JIS, named once as a reminder of
// why the tables exist: the backslash and tilde, the NEC and IBM rows, and the
// near forms typed text may bring.
TEST(Cp932TableTest, KeepsWhereCodePage932DiffersFromShiftJis) {
  EXPECT_EQ(Cp932SingleToUnicode(0x5C), 0x5Cu);
  EXPECT_EQ(Cp932SingleToUnicode(0x7E), 0x7Eu);
  EXPECT_EQ(Cp932PairToUnicode(0x87, 0x54), 0x2160u);  // Ⅰ, NEC row 13
  EXPECT_EQ(Cp932PairToUnicode(0xFA, 0x4A), 0x2160u);  // Ⅰ, IBM extension
  EXPECT_EQ(Cp932PairToUnicode(0x81, 0x60), 0xFF5Eu);  // the wave dash
  uint8_t bytes[2] = {};
  ASSERT_EQ(UnicodeToCp932(0x2160, bytes), 2);
  EXPECT_EQ(bytes[0] * 0x100 + bytes[1], 0x8754);
  ASSERT_EQ(UnicodeToCp932(0x301C, bytes), 2);
  EXPECT_EQ(bytes[0] * 0x100 + bytes[1], 0x8160);
  ASSERT_EQ(UnicodeToCp932(0xA5, bytes), 1);
  EXPECT_EQ(bytes[0], 0x5C);
  EXPECT_EQ(UnicodeToCp932(0x20AC, bytes), 0) << "no euro sign";
}

}  // namespace
