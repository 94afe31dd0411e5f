// The hero status file: reading, the 27-line layout written back, and saves
// that fail without harming the file already there.
#include "characters/hero.h"

#include <sys/stat.h>

#include <map>
#include <string>

#include "support/test_support.h"

namespace {

constexpr char kPath[] = "Hero_Info/Hero_Status_Info.txt";

// 勇者 and 21 numbers.
const std::string kFullFile =
    "\x97\x45\x8e\xd2\r\n\r\n100\r\n12\r\n8\r\n5\r\n3\r\n4\r\n\r\n30\r\n7\r\n2\r\n10\r\n\r\n"
    "11\r\n12\r\n13\r\n\r\n14\r\n15\r\n16\r\n17\r\n18\r\n\r\n19\r\n20\r\n6";

class HeroTest : public test::GameTest {};

TEST_F(HeroTest, FullFileSetsEveryFieldAndSavesBackByteForByte) {
  WriteFile(kPath, kFullFile);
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
      {"a FIFO, which would block a plain open", [] { ASSERT_EQ(mkfifo(kPath, 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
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
  WriteFile(kPath, "ABCDEFGHIJKLMN\x82\xa0Z 6");
  ASSERT_EQ(LoadHeroStatus(), 1);
  EXPECT_STREQ(gHero.name, "ABCDEFGHIJKLMN");
  EXPECT_EQ(gHero.stats[kStatMaxHp], 6);
}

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

// Saving: what the scratch folder holds, entry by entry, so a test can see that
// a save changed nothing, or only what it should have.
class HeroSaveTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    // The record to save, whose saved form is kFullFile.
    WriteFile(kPath, kFullFile);
    ASSERT_EQ(LoadHeroStatus(), 1);
    std::filesystem::remove_all("Hero_Info");
  }

  // Every entry below the scratch folder: its kind, permission bits and
  // content (a link's target).
  static std::map<std::string, std::string> Tree() {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
      const auto status = entry.symlink_status();
      std::string description = std::to_string(static_cast<int>(status.type())) + " " +
                                std::to_string(static_cast<int>(status.permissions())) + " ";
      if (entry.is_symlink()) {
        description += std::filesystem::read_symlink(entry.path()).string();
      } else if (entry.is_regular_file()) {
        description += ReadFile(entry.path().string());
      }
      tree[entry.path().string()] = description;
    }
    return tree;
  }

  // The name the save tries first for its new file.
  static std::string FirstTemporary() {
    return std::string(kPath) + ".new-" + std::to_string(getpid()) + "-0";
  }
};

// Each failure answers 0 and leaves every file as it was, with no new one.
TEST_F(HeroSaveTest, FailuresLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    void (*make)();
    bool diskFills;
  } cases[] = {
      {"no hero folder", [] {}, false},
      {"the hero folder is a file", [] { WriteFile("Hero_Info", "not a folder"); }, false},
      {"the status file is a folder", [] { std::filesystem::create_directories(kPath); }, false},
      {"the status file is a FIFO",
       [] {
         std::filesystem::create_directories("Hero_Info");
         ASSERT_EQ(mkfifo(kPath, 0600), 0);
       },
       false},
      {"the disk fills while writing", [] { WriteFile(kPath, "old content"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("Hero_Info");
    c.make();
    const auto before = Tree();
    int saved;
    if (c.diskFills) {
      test::FullDisk full;
      saved = SaveHeroStatus();
    } else {
      saved = SaveHeroStatus();
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Tree(), before);
  }
}

// What lies at the new file's name or at the status file's path never takes
// the save elsewhere: the status file becomes a new regular file, and nothing
// outside it is written.
TEST_F(HeroSaveTest, SaveCannotBeRedirected) {
  struct Case {
    const char* name;
    void (*make)();
  } cases[] = {
      {"a link planted at the new file's name",
       [] { std::filesystem::create_symlink("../target.txt", FirstTemporary()); }},
      {"a dangling link planted there",
       [] { std::filesystem::create_symlink("../absent.txt", FirstTemporary()); }},
      {"a leftover from a crashed save", [] { WriteFile(FirstTemporary(), "half a sa"); }},
      {"the status file is a link",
       [] { std::filesystem::create_symlink("../target.txt", kPath); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("Hero_Info");
    std::filesystem::create_directories("Hero_Info");
    WriteFile("target.txt", "the link's target");
    c.make();
    auto expected = Tree();
    EXPECT_EQ(SaveHeroStatus(), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kPath)));
    EXPECT_EQ(ReadFile(kPath), kFullFile);
    // Everything else is as it was: no file written through a link, no file left behind.
    auto after = Tree();
    after.erase(std::string("./") + kPath);
    expected.erase(std::string("./") + kPath);
    EXPECT_EQ(after, expected);
  }
}

TEST_F(HeroSaveTest, KeepsTheOldFilesPermissionBits) {
  const mode_t previousMask = umask(022);
  for (mode_t mode : {0600, 0640, 0604, 0444}) {
    SCOPED_TRACE(mode);
    WriteFile(kPath, "old");
    ASSERT_EQ(chmod(kPath, mode), 0);
    EXPECT_EQ(SaveHeroStatus(), 1);
    struct stat info;
    ASSERT_EQ(stat(kPath, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode);
    EXPECT_EQ(ReadFile(kPath), kFullFile);
  }
  // A new file gets what the umask allows, as any newly created file.
  std::filesystem::remove(kPath);
  EXPECT_EQ(SaveHeroStatus(), 1);
  struct stat info;
  EXPECT_EQ(stat(kPath, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  umask(previousMask);
}

}  // namespace
