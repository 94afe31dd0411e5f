// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Text tables written as text: UTF-8 literals made Shift_JIS while compiling,
// each row's bytes as code page 932 has them.
#include "console/cp932_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
  const char* name;
  const char* made;  // ShiftJis<"...">() of the text
  std::string bytes;
};

const TextCase kTextCases[] = {
    {"AsciiAndPiecesStayAsTheyAre", ShiftJis<"{1}  Lv {2}">(), "{1}  Lv {2}"},
    {"Hiragana", ShiftJis<"はい">(), "\x82\xcd\x82\xa2"},
    {"KatakanaAndTheLongVowelMark", ShiftJis<"ゲームオーバー">(),
     "\x83Q\x81[\x83\x80\x83I\x81[\x83o\x81["},
    {"Kanji", ShiftJis<"王国">(), "\x89\xa4\x8d\x91"},
    {"FullwidthPunctuation", ShiftJis<"！？">(), "\x81I\x81H"},
    {"TheWaveDash", ShiftJis<"〜">(), "\x81\x60"},
    {"TheFullwidthTildeIsTheSameWaveDash", ShiftJis<"～">(), "\x81\x60"},
    {"HalfwidthKatakanaTakeOneByte", ShiftJis<"ｱｲ">(), "\xb1\xb2"},
    {"TheEllipsis", ShiftJis<"…">(), "\x81\x63"},
    {"TheHorizontalBar", ShiftJis<"― おわり ―">(), "\x81\\ \x82\xa8\x82\xed\x82\xe8 \x81\\"},
    {"Empty", ShiftJis<"">(), ""},
};

class Cp932TextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(Cp932TextTest, IsCodePage932sBytes) {
  const TextCase& c = GetParam();
  EXPECT_EQ(std::string(c.made), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, Cp932TextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One character at a time, as the presenter and the key decoder convert.
TEST(Cp932TextTest, OneCharacter) {
  uint8_t code[2] = {};
  EXPECT_EQ(UnicodeToCp932(0x41, code), 1);
  EXPECT_EQ(code[0], 0x41);
  EXPECT_EQ(UnicodeToCp932(0x3042, code), 2);  // あ
  EXPECT_EQ(code[0] * 0x100 + code[1], 0x82A0);
  EXPECT_EQ(UnicodeToCp932(0x20AC, code), 0) << "no euro sign";
  EXPECT_EQ(UnicodeToCp932(0x1F600, code), 0) << "nothing past the first plane";
}

}  // namespace
