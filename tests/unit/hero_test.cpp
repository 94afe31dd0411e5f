// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The hero status file: reading, and the 27-line layout written back. Saves
// that fail or meet links are tested beside the POSIX backend.
#include "characters/hero.h"

#include <string>

#include "support/test_support.h"

namespace {

// Checks that the hero's status file is read into the global hero record and written back without
// loss. The file is a row of words whose meaning depends on order alone: the name, six stats, the
// next-level threshold, exp, level, ten further numbers, then x and y. Tests fill the record with
// marker values first, so that fields the file does not supply can be seen to keep them.
constexpr const char* kPath = test::kHeroPath;
const std::string& kFullFile = test::kFullHeroFile;

class HeroTest : public test::GameTest {};

TEST_F(HeroTest, FullFileSetsEveryFieldAndSavesBackByteForByte) {
  WriteFile(kPath, kFullFile);
  // Area and hp are not part of the file. These values must survive both the load and the save.
  gHero.area = 7;
  gHero.hp = -3;
  ASSERT_EQ(LoadHeroStatus(), 1);
  EXPECT_STREQ(gHero.name, "\x97\x45\x8e\xd2");
  const uint16_t stats[] = {100, 12, 8, 5, 3, 4};
  for (int i = 0; i < kStatCount; ++i) EXPECT_EQ(gHero.stats[i], stats[i]) << i;
  EXPECT_EQ(gHero.nextLevelExp, 30u);
  EXPECT_EQ(gHero.exp, 7u);
  EXPECT_EQ(gHero.level, 2);
  for (int i = 0; i < kHeroMiscCount; ++i) EXPECT_EQ(gHero.misc[i], 10 + i) << i;
  EXPECT_EQ(gHero.x, 20);
  EXPECT_EQ(gHero.y, 6);
  EXPECT_EQ(gHero.area, 7);
  EXPECT_EQ(gHero.hp, -3);

  ASSERT_EQ(SaveHeroStatus(), 1);
  EXPECT_EQ(ReadFile(kPath), kFullFile);
  EXPECT_EQ(gHero.area, 7);
  EXPECT_EQ(gHero.hp, -3);
}

// Stats and level keep the low 16 bits: 65541 becomes 5 and 70000 becomes 4464. The two 32-bit
// numbers are saved as signed, so 4294967295 is written as -1, and reading -1 gives the same bits
// again.
TEST_F(HeroTest, NumbersKeepTheirLowBitsAndReadBackTheSame) {
  WriteFile(kPath, "Hero -1 65541 0 0 0 0 2147483648 4294967295 70000");
  ASSERT_EQ(LoadHeroStatus(), 1);
  EXPECT_EQ(gHero.stats[kStatMaxHp], 65535);
  EXPECT_EQ(gHero.stats[kStatAttack], 5);
  EXPECT_EQ(gHero.nextLevelExp, 2147483648u);
  EXPECT_EQ(gHero.exp, 4294967295u);
  EXPECT_EQ(gHero.level, 70000 - 65536);
  ASSERT_EQ(SaveHeroStatus(), 1);
  const std::string saved = ReadFile(kPath);
  EXPECT_NE(saved.find("\r\n65535\r\n5\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\n-2147483648\r\n-1\r\n4464\r\n"), std::string::npos);
  const HeroRecord before = gHero;
  ResetGameState();
  ASSERT_EQ(LoadHeroStatus(), 1);
  // Compares the whole record, including area and hp; those match because nothing changed them
  // from their reset values.
  EXPECT_EQ(std::memcmp(&gHero, &before, sizeof gHero), 0);
}

TEST_F(HeroTest, ShortLongAndOddFiles) {
  struct Case {
    const char* name;
    std::string file;
    uint16_t x, y, misc1;
    uint32_t exp;
  } cases[] = {
      {"ends after ten numbers", "H 1 2 3 4 5 6 7 8 9 10", 77, 77, 77, 8},
      {"25 numbers read only 21",
       "H 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25", 20, 21, 11, 8},
      {"blanks, tabs, LF and CR LF only separate",
       "\r\n  H\t\t1\n2\r\n\r\n3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21", 20, 21, 11, 8},
      {"a word stops the numbers", "H 1 2 3 4 5 6 7 x 9 10", 77, 77, 77, 77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGameState();
    // 77 marks a field that was not read. Exp is the eighth number, so a word in that place leaves
    // it at 77, and the numbers after the word are not used either.
    gHero.x = gHero.y = gHero.misc[1] = 77;
    gHero.exp = 77;
    WriteFile(kPath, c.file);
    EXPECT_EQ(LoadHeroStatus(), 1);
    EXPECT_STREQ(gHero.name, "H");
    EXPECT_EQ(gHero.x, c.x);
    EXPECT_EQ(gHero.y, c.y);
    EXPECT_EQ(gHero.misc[1], c.misc1);
    EXPECT_EQ(gHero.exp, c.exp);
  }
}

TEST_F(HeroTest, FileThatCannotBeOpenedChangesNothing) {
  struct Case {
    const char* name;
    void (*make)();
  } cases[] = {
      {"missing", [] {}},
      {"a folder", [] { std::filesystem::create_directories(kPath); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, since a folder at the path would make the next case
    // something else.
    std::filesystem::remove_all("Hero_Info");
    std::filesystem::create_directories("Hero_Info");
    c.make();
    gHero.level = 9;
    EXPECT_EQ(LoadHeroStatus(), 0);
    EXPECT_EQ(gHero.level, 9);
  }
}

TEST_F(HeroTest, NamesAreCutAtACharacterBoundary) {
  // Fifteen bytes fit whole; a sixteenth byte of a double-byte character does not.
  WriteFile(kPath, "ABCDEFGHIJKLMNO 5");
  ASSERT_EQ(LoadHeroStatus(), 1);
  EXPECT_STREQ(gHero.name, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(gHero.stats[kStatMaxHp], 5);
  // Fourteen letters and a two-byte character make sixteen bytes. The character is dropped whole
  // rather than leaving its first byte, and the rest of the word is skipped, so 6 still lands in
  // the first stat.
  WriteFile(kPath, "ABCDEFGHIJKLMN\x82\xa0Z 6");
  ASSERT_EQ(LoadHeroStatus(), 1);
  EXPECT_STREQ(gHero.name, "ABCDEFGHIJKLMN");
  EXPECT_EQ(gHero.stats[kStatMaxHp], 6);
}

// Without a word in the name's place, the 50 would be read as the name and each number would move
// up one field. Checking x and y, the last fields read, covers the far end of the row.
TEST_F(HeroTest, EmptyNameSavesAPlaceholderSoFieldsDoNotShift) {
  std::filesystem::create_directories("Hero_Info");
  gHero.stats[kStatMaxHp] = 50;
  gHero.x = 8;
  gHero.y = 9;
  ASSERT_EQ(SaveHeroStatus(), 1);
  ResetGameState();
  ASSERT_EQ(LoadHeroStatus(), 1);
  EXPECT_GT(std::strlen(gHero.name), 0u);
  EXPECT_EQ(gHero.stats[kStatMaxHp], 50);
  EXPECT_EQ(gHero.x, 8);
  EXPECT_EQ(gHero.y, 9);
}

}  // namespace
