// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Tests of the ability records and the loading of their files.
#include "characters/abilities.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The order is that of the records in gAbilities, since one index picks both. Each entry serves as
// the file's name without its ending and as the name expected inside the file.
const char* const kFileNames[kAbilityCount] = {"SwordCut", "Flame", "BigRevolveSword", "HellFlame",
                                               "AbsoluteObedience"};

class AbilitiesTest : public test::GameTest {
 protected:
  // The folder is made by a relative path, so the base fixture has to settle the working folder
  // first.
  void SetUp() override {
    GameTest::SetUp();
    fs::create_directory("Abilities");
  }

  static void WriteAbility(int index, const std::string& bytes) {
    WriteFile(std::string("Abilities/") + kFileNames[index] + ".txt", bytes);
  }

  // Five files, each with its own values: valueA 10i+1, power 10i+2, bonus 10i+3.
  static void WriteAllAbilities() {
    // For i = 2 the file holds BigRevolveSword, 21, 22 and 23, one to a line. No two files share a
    // number, so a value read into the wrong record or field shows up.
    for (int i = 0; i < kAbilityCount; ++i) {
      WriteAbility(i, std::string(kFileNames[i]) + "\r\n" + std::to_string(10 * i + 1) + "\r\n" +
                          std::to_string(10 * i + 2) + "\r\n" + std::to_string(10 * i + 3) +
                          "\r\n");
    }
  }

  // Marks every record so that untouched fields show.
  static void MarkRecords() {
    // The marks 7, 8 and 9 are not among the numbers WriteAllAbilities writes, so a marked field
    // cannot be mistaken for a loaded one.
    for (AbilityRecord& ability : gAbilities) {
      std::strcpy(ability.name, "old");
      ability.valueA = 7;
      ability.power = 8;
      ability.bonus = 9;
    }
  }

  // Holds only for files written by WriteAllAbilities, whose numbers it works out again from the
  // index.
  static void ExpectLoaded(int index) {
    const AbilityRecord& ability = gAbilities[index];
    EXPECT_STREQ(ability.name, kFileNames[index]);
    EXPECT_EQ(ability.valueA, 10 * index + 1);
    EXPECT_EQ(ability.power, 10 * index + 2);
    EXPECT_EQ(ability.bonus, 10 * index + 3);
  }

  static void ExpectMarked(int index) {
    const AbilityRecord& ability = gAbilities[index];
    EXPECT_STREQ(ability.name, "old") << index;
    EXPECT_EQ(ability.valueA, 7) << index;
    EXPECT_EQ(ability.power, 8) << index;
    EXPECT_EQ(ability.bonus, 9) << index;
  }
};

// The records are global, so this also requires that marks or values from another test in the same
// process do not last into this one.
TEST_F(AbilitiesTest, RecordsStartAllZero) {
  for (const AbilityRecord& ability : gAbilities) {
    EXPECT_EQ(ability.name[0], '\0');
    EXPECT_EQ(ability.valueA, 0);
    EXPECT_EQ(ability.power, 0);
    EXPECT_EQ(ability.bonus, 0);
  }
}

TEST_F(AbilitiesTest, AllFiveLoadIntoTheirOwnRecords) {
  WriteAllAbilities();
  EXPECT_EQ(LoadAbilities(), 1);
  for (int i = 0; i < kAbilityCount; ++i) ExpectLoaded(i);
}

TEST_F(AbilitiesTest, AMissingFileStopsLoadingThere) {
  for (int missing = 0; missing < kAbilityCount; ++missing) {
    SCOPED_TRACE(kFileNames[missing]);
    // Written afresh each round, which also brings back the file the round before removed.
    WriteAllAbilities();
    fs::remove(std::string("Abilities/") + kFileNames[missing] + ".txt");
    MarkRecords();
    EXPECT_EQ(LoadAbilities(), 0);
    // With file 2 missing, records 0 and 1 hold new values and records 2 to 4 keep their marks,
    // though files 3 and 4 are there. Loading does not undo what it has already read.
    for (int i = 0; i < missing; ++i) ExpectLoaded(i);
    for (int i = missing; i < kAbilityCount; ++i) ExpectMarked(i);
  }
}

TEST_F(AbilitiesTest, AnEmptyFileCountsAsLoadedAndLoadingGoesOn) {
  WriteAllAbilities();
  WriteAbility(kFlame, "");
  MarkRecords();
  // A result of 1 says that the files could be opened, not that they held anything: the Flame
  // record still has its old values.
  EXPECT_EQ(LoadAbilities(), 1);
  ExpectLoaded(kSwordCut);
  ExpectMarked(kFlame);
  for (int i = kBigRevolveSword; i < kAbilityCount; ++i) ExpectLoaded(i);
}

// The field types decide what a file's -1 becomes: it stays -1 in the signed valueA and reads as
// 65535 in the two unsigned fields.
struct FileCase {
  const char* what;
  const char* bytes;
  const char* name;
  int16_t valueA;
  uint16_t power;
  uint16_t bonus;
};

TEST_F(AbilitiesTest, FileContentsCases) {
  // The fields are read in the order name, valueA, power, bonus, and the first that cannot be read
  // ends the reading. An expected "old", 7, 8 or 9 is therefore a mark that was never overwritten.
  // In "Blade 12x 3", 12 is stored, the x cannot start a number, and the 3 is not reached. Numbers
  // wrap at 65536: 65537 gives 1, and 131075 = 2 * 65536 + 3 gives 3.
  const FileCase cases[] = {
      {"one line", "Blade 1 2 3", "Blade", 1, 2, 3},
      {"a fifth token is not read", "Blade 1 2 3 4", "Blade", 1, 2, 3},
      {"-1 keeps the low 16 bits", "Blade -1 -1 -1", "Blade", -1, 65535, 65535},
      {"numbers beyond 16 bits keep the low bits", "Blade 65537 65538 131075", "Blade", 1, 2, 3},
      {"name only", "Blade\r\n", "Blade", 7, 8, 9},
      {"stops where a number does not start", "Blade 1 x 3", "Blade", 1, 8, 9},
      {"a number ends at the first non-digit", "Blade 12x 3", "Blade", 12, 8, 9},
      {"byte 26 ends the file", "Blade 1\x1a 2 3", "Blade", 1, 8, 9},
      {"white space only", " \r\n\t ", "old", 7, 8, 9},
      {"a long name is cut to 19 bytes", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 1 2 3", "ABCDEFGHIJKLMNOPQRS",
       1, 2, 3},
      // Two bytes and nine double-byte characters: a cut after 19 bytes would
      // split the ninth, so the name keeps eight.
      {"a long name is cut at a character boundary",
       "AB\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0 1 2 3",
       "AB\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0", 1, 2, 3},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAbility(kSwordCut, c.bytes);
    MarkRecords();
    // The result is 1 for each case, even for a file of white space that changes no field.
    EXPECT_EQ(LoadAbilityFile(gAbilities[kSwordCut], "Abilities/SwordCut.txt"), 1);
    const AbilityRecord& ability = gAbilities[kSwordCut];
    EXPECT_STREQ(ability.name, c.name);
    EXPECT_EQ(ability.valueA, c.valueA);
    EXPECT_EQ(ability.power, c.power);
    EXPECT_EQ(ability.bonus, c.bonus);
    ExpectMarked(kFlame);  // the fields beside the record stay as they were
  }
}

TEST_F(AbilitiesTest, AFileThatCannotBeOpenedLeavesTheRecord) {
  MarkRecords();
  EXPECT_EQ(LoadAbilityFile(gAbilities[kHellFlame], "Abilities/None.txt"), 0);
  ExpectMarked(kHellFlame);
}

// The shipped files: each names its own ability and gives it some power.
TEST_F(AbilitiesTest, ShippedFilesLoad) {
  fs::current_path(KINGSGATE_SHIPPED_WORLD_DIR);  // the base fixture goes back afterwards
  EXPECT_EQ(LoadAbilities(), 1);
  // Starting from zero, the first ability only has to have some strength, and each later one must
  // beat the one before it; equal strengths fail. The largest sum, 10 * 65535 + 65535, fits easily
  // in 32 bits.
  uint32_t previousPower = 0;
  for (int i = 0; i < kAbilityCount; ++i) {
    const AbilityRecord& ability = gAbilities[i];
    EXPECT_STREQ(ability.name, kFileNames[i]);
    EXPECT_GT(ability.power, 0) << kFileNames[i];
    // Later abilities are stronger against the same foe.
    uint32_t strength = 10u * ability.power + ability.bonus;
    EXPECT_GT(strength, previousPower) << kFileNames[i];
    previousPower = strength;
  }
}

}  // namespace
