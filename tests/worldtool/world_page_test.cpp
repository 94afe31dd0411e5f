// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world editor's entries into the world tool: the check's answer holds
// the report as the command line writes it, with the cells to mark and the
// reach; the sources go out and come back byte for byte; the glyph table and
// the encoder agree with the conversions.
#include "worldtool/world_page.h"

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class WorldPageTest : public test::GameTest {
 protected:
  void SetUp() override {
    test::GameTest::SetUp();
    fs::copy(KINGSGATE_SHIPPED_WORLD_DIR, "world", fs::copy_options::recursive);
  }

  // The text of the member `key` of a JSON answer, up to the next member
  // this test knows follows it.
  static std::string Member(const std::string& json, const std::string& key,
                            const std::string& next) {
    const size_t start = json.find("\"" + key + "\":");
    const size_t end = json.find(",\"" + next + "\":", start);
    if (start == std::string::npos || end == std::string::npos) return "";
    return json.substr(start + key.size() + 3, end - start - key.size() - 3);
  }
};

TEST_F(WorldPageTest, CheckAnswersTheReportTheMarksAndTheReach) {
  const std::string clean = WorldPageCheck("world");
  EXPECT_EQ(Member(clean, "errors", "warnings"), "0");
  EXPECT_EQ(Member(clean, "items", "reach"), "[]");
  const std::string reach = Member(clean, "reach", "hero");
  ASSERT_EQ(reach.size(), 9u * 20 * 60 + 2);
  EXPECT_NE(reach.find('1'), std::string::npos) << "places before the gate";
  EXPECT_NE(reach.find('2'), std::string::npos) << "places after the gate";
  // The hero's start is its own place in the reach: area 7, row 9, x 20.
  EXPECT_EQ(reach[1 + (6 * 20 + 9) * 60 + 20], '1');
  EXPECT_EQ(Member(clean, "hero", "queen"), "[7,20,9]");
  EXPECT_EQ(Member(clean, "queen", "king"), "[9,22,9]");
  EXPECT_NE(clean.find("\"enemies\":[{\"kind\":\"Pawn\",\"area\":7,\"x\":44,\"y\":11,"),
            std::string::npos);
  EXPECT_NE(clean.find("\"Hero_Info/Hero_Status_Info.txt\":[{\"name\":\"name\",\"found\":true"),
            std::string::npos);
  EXPECT_EQ(fs::current_path(), scratch_);

  // A typo in the hero's first stat: the cause with its consequences under
  // it, each marked where the editor shows it.
  std::string hero = ReadFile("world/Hero_Info/Hero_Status_Info.txt");
  hero.replace(hero.find("30\r\n"), 2, "3x0");
  WriteFile("world/Hero_Info/Hero_Status_Info.txt", hero);
  const std::string broken = WorldPageCheck("world");
  EXPECT_EQ(Member(broken, "errors", "warnings"), "1");
  EXPECT_NE(broken.find("{\"line\":\"Hero_Info/Hero_Status_Info.txt:3:2: error: `stats[1]` is "
                        "not a number: the game reads `3x0` as 3 for `stats[0]`, then stops at "
                        "`x0`, so it and the 19 fields after it keep 0\","),
            std::string::npos)
      << broken;
  EXPECT_NE(broken.find("\"notes\":[{\"line\":\"Hero_Info/Hero_Status_Info.txt:1:1: note: the "
                        "hero starts on a wall: '＃' at line 1, column 1 of area 7\",\"path\":"
                        "\"Hero_Info/Hero_Status_Info.txt\",\"row\":1,\"column\":1,\"severity\":"
                        "\"note\",\"message\":\"the hero starts on a wall: '＃' at line 1, column "
                        "1 of area 7\",\"area\":7,\"x\":0,\"y\":0}"),
            std::string::npos)
      << broken;
}

TEST_F(WorldPageTest, TextFromTheWorldIsEscapedInTheAnswer) {
  WriteFile("world/map_info/enemies1.txt", "Dr\"a\\gon 7 45 12\n");
  const std::string answer = WorldPageCheck("world");
  EXPECT_NE(answer.find("`Dr\\\"a\\\\gon` names no kind"), std::string::npos) << answer;
  EXPECT_NE(answer.find("\"kind\":\"Dr\\\"a\\\\gon\""), std::string::npos) << answer;
  // An area cell's problem is marked at its own cell.
  std::string area = ReadFile("world/map_form/map1/3.txt");
  area[2 * 61 + 4] = '\t';
  WriteFile("world/map_form/map1/3.txt", area);
  EXPECT_NE(std::string(WorldPageCheck("world"))
                .find("\"message\":\"tab in an area line: the game keeps it as "
                      "a wall that no screen shows as it is\",\"area\":3,\"x\":4,"
                      "\"y\":2"),
            std::string::npos);
}

TEST_F(WorldPageTest, FieldsAreTheLoadersOwn) {
  const std::string fields = WorldPageFields();
  EXPECT_NE(fields.find("\"Hero_Info/Hero_Status_Info.txt\":[{\"name\":\"name\",\"number\":false,"
                        "\"size\":16,"),
            std::string::npos)
      << fields;
  EXPECT_NE(fields.find("{\"name\":\"stats[0]\",\"number\":true,\"size\":0,\"least\":0,\"most\":"
                        "65535}"),
            std::string::npos)
      << fields;
  EXPECT_NE(fields.find("\"Enemy_Info/Queen_Status_Info.txt\":[{\"name\":\"name\",\"number\":"
                        "false,\"size\":20,"),
            std::string::npos);
  EXPECT_NE(fields.find("{\"name\":\"symbol\",\"number\":false,\"size\":4,"), std::string::npos);
  EXPECT_NE(fields.find("\"map_info/map1.txt\":[{\"name\":\"Queen area\",\"number\":true,"),
            std::string::npos);
  EXPECT_NE(fields.find("\"Abilities/Flame.txt\":"), std::string::npos);
}

TEST_F(WorldPageTest, SourcesGoOutAndComeBackByteForByte) {
  EXPECT_EQ(std::string(WorldPageExport("world", "sources")), "{\"written\":23,\"report\":\"\"}");
  for (const auto& entry :
       fs::recursive_directory_iterator(KINGSGATE_SOURCE_DIR "/tools/world-source")) {
    if (entry.path().extension() != ".txt") continue;
    const std::string relative =
        fs::relative(entry.path(), KINGSGATE_SOURCE_DIR "/tools/world-source").generic_string();
    SCOPED_TRACE(relative);
    // The one Shift_JIS wave dash comes back as code page 932 reads it
    // (U+FF5E), where the shipped sources write the JIS one (U+301C).
    std::string expected = ReadFile(entry.path().string());
    for (size_t at = expected.find("\u301C"); at != std::string::npos;
         at = expected.find("\u301C", at)) {
      expected.replace(at, 3, "\uFF5E");
    }
    EXPECT_EQ(ReadFile("sources/" + relative), expected);
  }
  const std::string built = WorldPageBuild("sources", "built");
  EXPECT_EQ(built.rfind("{\"built\":23,\"report\":\"built: 0 errors, 0 warnings\\n\"", 0), 0u)
      << built.substr(0, 300);
  for (const auto& entry : fs::recursive_directory_iterator("world")) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), "world").generic_string();
    SCOPED_TRACE(relative);
    EXPECT_EQ(ReadFile("built/" + relative), ReadFile(entry.path().string()));
  }
  // A source that does not build writes nothing, and says why at the source.
  WriteFile("sources/Abilities/Flame.txt", "Flame\n0\n\xff\n");
  const std::string refused = WorldPageBuild("sources", "refused");
  EXPECT_NE(refused.find("\"built\":-1,\"report\":\"sources/Abilities/Flame.txt:3:1: error: the "
                         "file is not UTF-8"),
            std::string::npos)
      << refused;
  EXPECT_FALSE(fs::exists("refused"));
  // A world file that is no Shift_JIS is named where it stands.
  WriteFile("world/Abilities/Flame.txt", "Flame\r\n0\r\n\x80\r\n4\r\n");
  EXPECT_NE(std::string(WorldPageExport("world", "again"))
                .find("world/Abilities/Flame.txt:3:1: error: a byte here is no Shift_JIS"),
            std::string::npos);
}

// A link in the folder the page writes to is replaced or refused, never
// written through: the file it points at stays as it was.
TEST_F(WorldPageTest, WritesNoFileThroughALinkInTheTarget) {
  WriteFile("outside/Flame.txt", "kept\n");
  fs::create_directories("built/Abilities");
  fs::create_symlink("../../outside/Flame.txt", "built/Abilities/Flame.txt");
  fs::create_directory_symlink("../outside", "built/Hero_Info");
  ASSERT_EQ(std::string(WorldPageExport("world", "sources")), "{\"written\":23,\"report\":\"\"}");
  const std::string built = WorldPageBuild("sources", "built");
  EXPECT_EQ(ReadFile("outside/Flame.txt"), "kept\n");
  EXPECT_EQ(fs::directory_iterator("outside")->path().filename(), "Flame.txt");
  EXPECT_EQ(ReadFile("built/Abilities/Flame.txt"), ReadFile("world/Abilities/Flame.txt"));
  EXPECT_FALSE(fs::is_symlink("built/Abilities/Flame.txt"));
  // The hero's files stand below a link to a folder: not written.
  EXPECT_EQ(built.rfind("{\"built\":22,", 0), 0u) << built.substr(0, 100);
}

TEST_F(WorldPageTest, GlyphsAndTheEncoderAgree) {
  const uint16_t* glyphs = WorldPageGlyphs();
  EXPECT_EQ(glyphs['A'], 'A');
  EXPECT_EQ(glyphs[0xB1], 0xFF71);               // half-width katakana ｱ
  EXPECT_EQ(glyphs[0x81 * 256 + 0x94], 0xFF03);  // ＃
  EXPECT_EQ(glyphs[0x96 * 256 + 0xD8], 0x6728);  // 木
  EXPECT_EQ(glyphs[0x80], 0);
  EXPECT_EQ(WorldPageEncode(0x6728), 0x96D8);
  EXPECT_EQ(WorldPageEncode('#'), '#');
  EXPECT_EQ(WorldPageEncode(0x25CF), 0x819C);  // the hero's ●
  EXPECT_EQ(WorldPageEncode(0x20AC), 0) << "the euro sign has no Shift_JIS form";
  for (int lead = 0x81; lead <= 0x9F; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const uint16_t cp = glyphs[lead * 256 + trail];
      if (cp == 0) continue;
      const int code = WorldPageEncode(cp);
      // Where several codes show one character, the encoder gives one of
      // them; it shows the same.
      EXPECT_EQ(glyphs[code], cp) << std::hex << lead << " " << trail;
    }
  }
}

TEST_F(WorldPageTest, BalanceIsTheCommandsTable) {
  const std::string answer = WorldPageBalance("world", 10);
  EXPECT_EQ(answer.rfind("{\"status\":0,\"text\":\"", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(answer.find("Pawn"), std::string::npos);
}

}  // namespace
