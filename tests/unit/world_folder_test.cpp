// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Choosing the world's folder: a folder named, a world in the working
// directory (broken or not), and the user's copy of the installed world.
#include "frame/world_folder.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class WorldFolderTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    installed_ = (scratch_ / "installed").string();
    own_ = (scratch_ / "data/kingsgate/world").string();
    here_ = scratch_ / "here";
    WriteFile("installed/map_form/map1/1.txt", "installed area\r\n");
    WriteFile("installed/Hero_Info/Hero_Status_Info.txt", "hero\r\n");
    // On Windows the world is installed in the program's own folder.
    WriteFile("installed/kingsgate.exe", "program");
    WriteFile("installed/README.txt", "read me");
    // Installed files are often read-only; the copy must still be the user's to write.
    fs::permissions(installed_ + "/Hero_Info/Hero_Status_Info.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directories(here_);
    fs::current_path(here_);
  }

  fs::path Where() const { return fs::current_path(); }

  // What the copy holds at its top, sorted.
  std::vector<std::string> CopiedNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A start as a player makes one: no world named, none in the folder.
  // Answers what it said on stderr.
  std::string Start() {
    fs::current_path(here_);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(EnterWorldFolder(nullptr, installed_, own_));
    EXPECT_EQ(Where(), fs::path(own_));
    return testing::internal::GetCapturedStderr();
  }

  // --reset-world, then what it said.
  std::string Reset() {
    fs::current_path(here_);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ResetUserWorld(installed_, own_));
    return testing::internal::GetCapturedStderr();
  }

  // A path as the game shows it, in the system's one separator style.
  static std::string Shown(const std::string& path) {
    return fs::path(path).make_preferred().string();
  }

  std::string InstalledArea() const { return installed_ + "/map_form/map1/1.txt"; }
  std::string CopiedArea() const { return own_ + "/map_form/map1/1.txt"; }

  std::string installed_;
  std::string own_;
  fs::path here_;
};

TEST_F(WorldFolderTest, AFolderThatHoldsAWorldEvenBrokenStays) {
  struct Case {
    const char* name;
    void (*make)();
  } cases[] = {
      {"a world", [] { fs::create_directories("map_form/map1"); }},
      {"an empty map_form", [] { fs::create_directory("map_form"); }},
      {"map_form a file", [] { test::GameTest::WriteFile("map_form", ""); }},
#ifndef _WIN32
      // The Windows C++ runtime makes no symbolic links.
      {"map_form a broken link", [] { fs::create_symlink("nowhere", "map_form"); }},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::current_path(here_);
    fs::remove_all("map_form");
    c.make();
    EXPECT_TRUE(EnterWorldFolder(nullptr, installed_, own_));
    EXPECT_EQ(Where(), here_);
    EXPECT_FALSE(fs::exists(own_)) << "nothing copied";
  }
}

TEST_F(WorldFolderTest, WithNothingInstalledAFolderWithoutAWorldStays) {
  EXPECT_TRUE(EnterWorldFolder(nullptr, "", own_));
  EXPECT_EQ(Where(), here_);
}

TEST_F(WorldFolderTest, FirstStartCopiesTheInstalledWorldAndLaterStartsUseTheCopy) {
  ASSERT_TRUE(EnterWorldFolder(nullptr, installed_, own_));
  EXPECT_EQ(Where(), fs::path(own_));
  EXPECT_EQ(CopiedNames(), (std::vector<std::string>{"Hero_Info", "map_form"}))
      << "the world's folders, not the program beside them";
  EXPECT_EQ(ReadFile("map_form/map1/1.txt"), "installed area\r\n");
  EXPECT_EQ(ReadFile("Hero_Info/Hero_Status_Info.txt"), "hero\r\n");
  const fs::perms hero = fs::status("Hero_Info/Hero_Status_Info.txt").permissions();
  EXPECT_NE(hero & fs::perms::owner_write, fs::perms::none) << "the copy is the user's to save";
  EXPECT_FALSE(fs::exists(own_ + ".partial"));

  // The user's copy is theirs: a later start neither copies over it nor
  // touches the installed files.
  WriteFile("map_form/map1/1.txt", "changed\r\n");
  fs::current_path(here_);
  ASSERT_TRUE(EnterWorldFolder(nullptr, installed_, own_));
  EXPECT_EQ(Where(), fs::path(own_));
  EXPECT_EQ(ReadFile("map_form/map1/1.txt"), "changed\r\n");
  EXPECT_EQ(ReadFile(installed_ + "/map_form/map1/1.txt"), "installed area\r\n");
}

// The installed world named as its program's folder with a separator at the
// end, and a data folder whose name is not ASCII (a user's own name).
TEST_F(WorldFolderTest, TheCopyIsMadeFromAndIntoAnyFolderName) {
  const fs::path own = scratch_ / u8"\u30c7\u30fc\u30bf" / "kingsgate" / "world";
  const std::u8string ownText = own.u8string();
  const std::string installed = installed_ + static_cast<char>(fs::path::preferred_separator);
  ASSERT_TRUE(EnterWorldFolder(nullptr, installed, std::string(ownText.begin(), ownText.end())));
  EXPECT_EQ(Where(), own);
  EXPECT_EQ(CopiedNames(), (std::vector<std::string>{"Hero_Info", "map_form"}));
  EXPECT_EQ(ReadFile("map_form/map1/1.txt"), "installed area\r\n");
}

TEST_F(WorldFolderTest, AnInterruptedCopyIsMadeAgainWhole) {
  WriteFile(own_ + ".partial/map_form/map1/9.txt", "half a copy");
  ASSERT_TRUE(EnterWorldFolder(nullptr, installed_, own_));
  EXPECT_EQ(Where(), fs::path(own_));
  EXPECT_TRUE(fs::exists("map_form/map1/1.txt"));
  EXPECT_FALSE(fs::exists("map_form/map1/9.txt"));
  EXPECT_FALSE(fs::exists(own_ + ".partial"));
}

TEST_F(WorldFolderTest, FailuresSayWhyAndStayPut) {
  struct Case {
    const char* name;
    const char* named;
    std::string own;
  } cases[] = {
      {"a named folder that is not there", "no-such-world", own_},
      {"no data folder for the copy", nullptr, ""},
      // A file where the copy's folder would go.
      {"a copy that cannot be made", nullptr, (scratch_ / "blocked/kingsgate/world").string()},
  };
  WriteFile((scratch_ / "blocked").string(), "a file");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::current_path(here_);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(EnterWorldFolder(c.named, installed_, c.own));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("kingsgate: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Folders are shown in the system's own separator style only.
    const char foreign = fs::path::preferred_separator == '/' ? '\\' : '/';
    EXPECT_EQ(said.find(foreign), std::string::npos) << said;
    EXPECT_EQ(Where(), here_);
  }
}

// Version after version of the installed world: an untouched copy follows
// each without a word; a copy the player changed stays, and each newer
// world beside it is told of once.
TEST_F(WorldFolderTest, ACopyFollowsTheInstalledWorldUntilThePlayerChangesIt) {
  struct Step {
    const char* name;
    const char* install;  // the installed area's new text, or null
    const char* edit;     // the player's own text for the copy's area, or null
    const char* plays;    // what the copy's area then holds
    bool told;            // whether the start says a newer world is installed
  } steps[] = {
      {"the first start copies", nullptr, nullptr, "installed area\r\n", false},
      {"a newer world replaces an untouched copy", "v2\r\n", nullptr, "v2\r\n", false},
      {"the same world again changes nothing", nullptr, nullptr, "v2\r\n", false},
      {"the player's change is played", nullptr, "mine\r\n", "mine\r\n", false},
      {"a newer world beside a changed copy is told of", "v3\r\n", nullptr, "mine\r\n", true},
      {"once", nullptr, nullptr, "mine\r\n", false},
      {"and a still newer one again", "v4\r\n", nullptr, "mine\r\n", true},
      {"a copy changed back to what was copied follows again", nullptr, "v2\r\n", "v4\r\n", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.install) WriteFile(InstalledArea(), step.install);
    if (step.edit) WriteFile(CopiedArea(), step.edit);
    const std::string said = Start();
    EXPECT_EQ(ReadFile("map_form/map1/1.txt"), step.plays);
    EXPECT_EQ(ReadFile("Hero_Info/Hero_Status_Info.txt"), "hero\r\n");
    if (step.told) {
      EXPECT_EQ(said, "kingsgate: a newer world is installed in " + Shown(installed_) +
                          "; your changed copy " + Shown(own_) +
                          " is kept (kingsgate --reset-world takes the new one)\n");
    } else {
      EXPECT_EQ(said, "");
    }
    EXPECT_FALSE(fs::exists(own_ + ".new"));
    EXPECT_FALSE(fs::exists(own_ + ".replaced"));
  }
}

// A copy made before copies kept a record of their origin: taken as
// untouched when it is what is installed, as the player's otherwise.
TEST_F(WorldFolderTest, ACopyWithoutARecordIsThePlayersUnlessItIsWhatIsInstalled) {
  fs::create_directories(own_);
  fs::copy(installed_ + "/map_form", own_ + "/map_form", fs::copy_options::recursive);
  fs::copy(installed_ + "/Hero_Info", own_ + "/Hero_Info", fs::copy_options::recursive);
  EXPECT_EQ(Start(), "");
  WriteFile(InstalledArea(), "v2\r\n");
  EXPECT_EQ(Start(), "");
  EXPECT_EQ(ReadFile(CopiedArea()), "v2\r\n");

  fs::remove(own_ + ".origin");
  WriteFile(InstalledArea(), "v3\r\n");
  EXPECT_NE(Start().find("a newer world is installed"), std::string::npos);
  EXPECT_EQ(ReadFile(CopiedArea()), "v2\r\n");
}

TEST_F(WorldFolderTest, ResetMakesTheCopyAnewAndKeepsThePlayersChangesAside) {
  EXPECT_EQ(Reset(), "") << "a world never copied is copied, asking nothing";
  EXPECT_EQ(ReadFile(CopiedArea()), "installed area\r\n");

  WriteFile(CopiedArea(), "mine\r\n");
  WriteFile(own_ + "/map_form/map1/2.txt", "my own area\r\n");
  WriteFile(InstalledArea(), "v2\r\n");
  EXPECT_EQ(Reset(),
            "kingsgate: your changed copy of the world is kept as " + Shown(own_) + ".kept-1\n");
  EXPECT_EQ(ReadFile(CopiedArea()), "v2\r\n");
  EXPECT_FALSE(fs::exists(own_ + "/map_form/map1/2.txt"));
  EXPECT_EQ(ReadFile(own_ + ".kept-1/map_form/map1/1.txt"), "mine\r\n");
  EXPECT_EQ(ReadFile(own_ + ".kept-1/map_form/map1/2.txt"), "my own area\r\n");
  EXPECT_EQ(Start(), "") << "the fresh copy is untouched";

  WriteFile(CopiedArea(), "mine again\r\n");
  EXPECT_NE(Reset().find(Shown(own_) + ".kept-2"), std::string::npos)
      << "an earlier one is kept too";
  EXPECT_EQ(ReadFile(own_ + ".kept-1/map_form/map1/1.txt"), "mine\r\n");

  // A copy holding nothing of the player's is made anew with nothing kept.
  WriteFile(InstalledArea(), "v3\r\n");
  EXPECT_EQ(Reset(), "");
  EXPECT_EQ(ReadFile(CopiedArea()), "v3\r\n");
  EXPECT_FALSE(fs::exists(own_ + ".kept-3"));
}

TEST_F(WorldFolderTest, ANamedFolderIsEnteredWhateverItHolds) {
  fs::create_directories(scratch_ / "elsewhere");
  EXPECT_TRUE(EnterWorldFolder("../elsewhere", installed_, own_));
  EXPECT_EQ(Where(), scratch_ / "elsewhere");
  EXPECT_FALSE(fs::exists(own_));
}

}  // namespace
