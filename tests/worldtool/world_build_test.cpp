// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Building a world from UTF-8 sources: the shipped sources give the shipped
// world byte for byte, and a source fault is named where it stands.
#include "worldtool/world_build.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "worldtool/world_check.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSources[] = KINGSGATE_SOURCE_DIR "/tools/world-source";

class WorldBuildTest : public test::GameTest {
 protected:
  struct Result {
    int status;
    std::string out;
  };

  static Result Build(const std::string& source, const std::string& target) {
    std::string out;
    std::string err;
    const int status = RunBuild(source, target, false, out, err);
    EXPECT_EQ(err, "");
    return {status, out};
  }

  // Every file below `built` holds what the same file below `expected` does,
  // and neither has a file the other lacks.
  static void ExpectSameFiles(const std::string& built, const std::string& expected) {
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(expected)) {
      if (!entry.is_regular_file()) continue;
      ++count;
      const fs::path relative = fs::relative(entry.path(), expected);
      SCOPED_TRACE(relative.string());
      EXPECT_EQ(ReadFile((fs::path(built) / relative).string()), ReadFile(entry.path().string()));
    }
    size_t builtCount = 0;
    for (const auto& entry : fs::recursive_directory_iterator(built)) {
      if (entry.is_regular_file()) ++builtCount;
    }
    EXPECT_EQ(builtCount, count);
  }

  // Replaces line n (from 1) of a source file.
  static void SetLine(const std::string& path, int n, const std::string& text) {
    std::string content = ReadFile(path);
    size_t start = 0;
    for (int i = 1; i < n; ++i) start = content.find('\n', start) + 1;
    const size_t end = content.find('\n', start);
    content.replace(start, end - start, text);
    WriteFile(path, content);
  }
};

TEST_F(WorldBuildTest, ShippedSourcesBuildTheShippedWorldAndRebuildNothing) {
  const Result first = Build(kSources, "built");
  EXPECT_EQ(first.status, kExitClean);
  EXPECT_EQ(first.out, "built: 23 files built from " + std::string(kSources) +
                           ", 23 rewritten\nbuilt: 0 errors, 0 warnings\n");
  ExpectSameFiles("built", KINGSGATE_SHIPPED_WORLD_DIR);

  const Result second = Build(kSources, "built");
  EXPECT_NE(second.out.find("23 files built from " + std::string(kSources) + ", 0 rewritten"),
            std::string::npos)
      << second.out;
}

// Sources saved by other editors: CR LF line breaks and a byte order mark.
TEST_F(WorldBuildTest, SourcesWithCrLfAndAByteOrderMarkBuildTheSame) {
  fs::copy(kSources, "src", fs::copy_options::recursive);
  for (const auto& entry : fs::recursive_directory_iterator("src")) {
    if (entry.path().extension() != ".txt") continue;
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : ReadFile(entry.path().string()))
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteFile(entry.path().string(), crlf);
  }
  EXPECT_EQ(Build("src", "built").status, kExitClean);
  ExpectSameFiles("built", KINGSGATE_SHIPPED_WORLD_DIR);
}

// Editors often end a file with a blank line: after an area's twentieth line
// that is left out with a warning, and the area is built as without it.
TEST_F(WorldBuildTest, BlankLinesAfterTheTwentiethAreAWarning) {
  fs::copy(kSources, "src", fs::copy_options::recursive);
  const std::string area = "src/map_form/map1/2.txt";
  WriteFile(area, ReadFile(area) + "\n   \n");
  const Result result = Build("src", "built");
  EXPECT_EQ(result.status, kExitClean);
  EXPECT_NE(result.out.find("src/map_form/map1/2.txt:21:1: warning: 2 blank lines after line 20 "
                            "left out: an area has 20\nbuilt: 0 errors, 1 warning\n"),
            std::string::npos)
      << result.out;
  ExpectSameFiles("built", KINGSGATE_SHIPPED_WORLD_DIR);
  std::string out;
  std::string err;
  EXPECT_EQ(RunBuild("src", "built", true, out, err), kExitErrors) << "--strict counts it";
}

TEST_F(WorldBuildTest, SourceFaultIsNamedAndNothingIsWritten) {
  const std::string area = "src/map_form/map1/7.txt";
  struct Case {
    const char* name;
    std::function<void()> breakSource;
    const char* line;
  } cases[] = {
      {"character without a Shift_JIS form", [&] { SetLine(area, 3, "＃€"); },
       "src/map_form/map1/7.txt:3:3: error: '€' (U+20AC) has no Shift_JIS form"},
      {"control character without a Shift_JIS form, named by its number alone",
       [] { WriteFile("src/Abilities/SwordCut.txt", "SwordCut\xc2\x85\n0\n2\n4\n"); },
       "src/Abilities/SwordCut.txt:1:9: error: (U+0085) has no Shift_JIS form"},
      {"bytes that are not UTF-8",
       [] {
         WriteFile("src/Enemy_Info/Pawn_Status_Info.txt", "P 1\n\xff\xfe 0 0 1 1 1 1 1 1 0\n");
       },
       "src/Enemy_Info/Pawn_Status_Info.txt:2:1: error: the file is not UTF-8, which world "
       "sources are written in: byte 0xFF here is the first that is not"},
      // A whole file in the wrong encoding is one error, not one a line.
      {"source in Shift_JIS",
       [&] { WriteFile(area, ReadFile(KINGSGATE_SHIPPED_WORLD_DIR "/map_form/map1/7.txt")); },
       "src/map_form/map1/7.txt:1:1: error: the file is Shift_JIS, the game's own encoding, but "
       "world sources are UTF-8: save it as UTF-8 (a world folder is checked as it is with "
       "kingsgate-world check)"},
      {"folder that holds no world sources", [] { fs::remove_all("src/map_form"); },
       "src: error: no world sources here (no map_form/)"},
      {"double-byte character on an even column", [&] { SetLine(area, 3, " 木"); },
       "src/map_form/map1/7.txt:3:2: error: double-byte character at column 2: they stand on odd "
       "columns (1, 3, 5, ...) so the two-column hero lines up with them"},
      {"area line too long",
       [&] {
         std::string trees;
         for (int i = 0; i < 30; ++i) trees += "木";
         SetLine(area, 3, trees);
       },
       "src/map_form/map1/7.txt:3:60: error: the line is 60 columns; an area line holds 59"},
      {"area source with a line too many", [&] { WriteFile(area, ReadFile(area) + "＃\n"); },
       "src/map_form/map1/7.txt:21:1: error: the source has 21 lines; an area has 20"},
      {"control character in an area", [&] { SetLine(area, 3, "＃\t"); },
       "src/map_form/map1/7.txt:3:3: error: control character in an area; floor is the blank"},
      {"missing source file", [] { fs::remove("src/Abilities/Flame.txt"); },
       "src/Abilities/Flame.txt:1:1: error: cannot be opened: the world needs this file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("src");
    fs::copy(kSources, "src", fs::copy_options::recursive);
    c.breakSource();
    const Result result = Build("src", "built");
    EXPECT_EQ(result.status, kExitErrors);
    EXPECT_EQ(result.out, std::string(c.line) + "\nsrc: 1 error, 0 warnings\n");
    EXPECT_FALSE(fs::exists("built")) << "a faulty source must not be built";
  }
}

// The built files are checked as the game reads them, and each problem is
// reported where the maker edits it: at the source's line and column (screen
// columns, as in the built file). A symbol that converts but does not fit its
// field is written, and the build fails on it.
TEST_F(WorldBuildTest, BuiltWorldIsCheckedAgainstItsSources) {
  fs::copy(kSources, "src", fs::copy_options::recursive);
  WriteFile("src/Enemy_Info/King_Status_Info.txt", "キング 6 王様 0 0 200 24 18 12 6 12 0\n");
  WriteFile("src/map_info/enemies1.txt", "# 竜は置けない\nDragon 5 21 10\n");
  WriteFile("built/map_info/stale.txt", "left from before\n");
  const Result result = Build("src", "built");
  EXPECT_EQ(result.status, kExitErrors);
  EXPECT_NE(result.out.find("\nsrc/Enemy_Info/King_Status_Info.txt:1:10: error: `symbol` is 4 "
                            "bytes, but its field holds 3: the game cuts it\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\nsrc/map_info/enemies1.txt:2:1: error: `Dragon` names no kind"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\nbuilt: 2 errors, 0 warnings\n"), std::string::npos) << result.out;

  // A file the sources do not hold is the built world's own.
  fs::remove("src/map_info/enemies1.txt");
  WriteFile("built/map_info/enemies1.txt", "Dragon 5 21 10\n");
  EXPECT_NE(Build("src", "built").out.find("\nbuilt/map_info/enemies1.txt:1:1: error: `Dragon`"),
            std::string::npos);
}

// The sources are UTF-8 and the world Shift_JIS: a build that would write
// over a source, or put the world among the sources to be read as one the
// next time, is refused before anything is written.
TEST_F(WorldBuildTest, BuildOverTheSourcesIsRefused) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* target;
    const char* why;
  } cases[] = {
      {"into the source folder", [] {}, "src",
       "the world folder src is the source folder src or lies inside it"},
      {"into the source folder by another name", [] {}, "./src/",
       "the world folder ./src/ is the source folder src or lies inside it"},
      {"into a folder inside the sources", [] {}, "src/out",
       "the world folder src/out is the source folder src or lies inside it"},
      {"through a link into the sources",
       [] {
         fs::create_directory("built");
         fs::create_directory_symlink("../src/Abilities", "built/Abilities");
       },
       "built",
       "building Abilities/SwordCut.txt would write over the source src/Abilities/SwordCut.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("src");
    fs::remove_all("built");
    fs::copy(kSources, "src", fs::copy_options::recursive);
    c.prepare();
    std::string out;
    std::string err;
    EXPECT_EQ(RunBuild("src", c.target, false, out, err), kExitUsage);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, std::string("kingsgate-world: ") + c.why +
                       ": build into a folder outside the sources\n");
    ExpectSameFiles("src", kSources);
  }
}

TEST_F(WorldBuildTest, FileThatCannotBeWrittenSaysWhy) {
  fs::create_directories("built/Abilities/Flame.txt");
  std::string out;
  std::string err;
  EXPECT_EQ(RunBuild(kSources, "built", false, out, err), kExitUsage);
  EXPECT_EQ(err, "kingsgate-world: cannot write built/Abilities/Flame.txt: Is a directory\n");
}

TEST_F(WorldBuildTest, MissingSourceFolderIsAUsageError) {
  std::string out;
  std::string err;
  EXPECT_EQ(RunBuild("no-such-source", "built", false, out, err), kExitUsage);
  EXPECT_EQ(err, "kingsgate-world: no source folder no-such-source: No such file or directory\n");
  EXPECT_FALSE(fs::exists("built"));
}

}  // namespace
