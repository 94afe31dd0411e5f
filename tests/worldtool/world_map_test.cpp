// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world's picture: areas, marks and shading where the world puts them,
// the adventure's enemies and gate rule, the world's text kept as text, and
// always well-formed XML, whatever bytes the world and its folder's name hold.
#include "worldtool/world_map.h"

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "support/xml_check.h"
#include "worldtool/svg.h"
#include "worldtool/world_check.h"

namespace {

namespace fs = std::filesystem;

constexpr char kArea8[] = "world/map_form/map1/8.txt";

class WorldMapTest : public test::GameTest {
 protected:
  void SetUp() override {
    test::GameTest::SetUp();
    fs::copy(KINGSGATE_SOURCE_DIR "/docs/example-world", "world", fs::copy_options::recursive);
  }

  // The picture of `folder`, which must parse as XML.
  static std::string Map(MapOptions options, std::string* err = nullptr,
                         const std::string& folder = "world") {
    std::string out;
    std::string errors;
    EXPECT_EQ(RunMap(folder, options, out, errors), kExitClean);
    EXPECT_TRUE(test::IsWellFormedXml(out));
    if (err != nullptr) *err = errors;
    return out;
  }

  static MapOptions Options(bool reach, bool adventure) {
    MapOptions options;
    options.reach = reach;
    options.adventure = adventure;
    return options;
  }

  static size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }

  // Walls the Queen in: column 31 of area 8 closed from top to bottom.
  static void WallInTheQueen() {
    std::string area = ReadFile(kArea8);
    for (size_t line = 1, at = 0; line <= 20; ++line, at = area.find('\n', at) + 1) {
      if (line >= 2 && line <= 19) area[at + 30] = '#';
    }
    WriteFile(kArea8, area);
  }
};

// One column is 8 by 16 pixels and the world starts at (16, 48): the example
// world's hero starts at column 10 of row 10 in area 7, the Queen stands at
// x 41, y 11 of area 8, and the gate at x 21 of area 7. The legend is one
// row below the world.
TEST_F(WorldMapTest, MarksStandWhereTheWorldPutsThem) {
  std::string err;
  const std::string svg = Map(Options(false, false), &err);
  EXPECT_EQ(err, "");
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1472\" height=\"1064\""),
            std::string::npos);
  EXPECT_EQ(Count(svg, "class=\"area\""), 9u);
  EXPECT_NE(svg.find("<circle cx=\"104\" cy=\"856\" r=\"7\" class=\"hero\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"814\" y=\"846\" width=\"20\" height=\"20\" class=\"queen\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find(">Qn</text>"), std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"176\" y=\"688\" width=\"80\" height=\"32\" class=\"gate\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find(">gate (opens when the hero enters a boss&apos;s area)</text>"),
            std::string::npos);
  EXPECT_EQ(Count(svg, "class=\"shut\""), 0u) << "no shading unless asked";
  EXPECT_EQ(Count(svg, "class=\"enemy\""), 0u) << "no enemies unless asked";
}

// Row 1 of area 4 (the King's hall, behind the gate) is reached only once the
// gate opens; row 2 of area 7, where the hero starts, with the gate shut.
TEST_F(WorldMapTest, ReachShadesByWhetherTheGateMustOpenFirst) {
  const std::string svg = Map(Options(true, false));
  EXPECT_NE(svg.find("<rect x=\"24\" y=\"384\" width=\"456\" height=\"16\" class=\"open\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"24\" y=\"720\" width=\"456\" height=\"16\" class=\"shut\"/>"),
            std::string::npos);
}

// The adventure's picture: its enemies at their homes (a Pawn at x 31, y 5 of
// area 7) and the places herbs may lie, its legend, and its own gate rule.
// With the Queen walled in, the plain game still opens the gate when the hero
// walks into her area; the adventure, where only her fall opens it, never
// does.
TEST_F(WorldMapTest, AdventurePictureHasItsEnemiesAndItsGateRule) {
  WriteFile("world/map_info/enemies1.txt", "Pawn 7 31 5\nHerb 7 41 5\n");
  std::string svg = Map(Options(false, true));
  EXPECT_NE(svg.find("<rect x=\"254\" y=\"750\" width=\"20\" height=\"20\" class=\"enemy\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"334\" y=\"750\" width=\"20\" height=\"20\" class=\"herb\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find(">Pw</text>"), std::string::npos);
  EXPECT_NE(svg.find(">gate (opens when the Queen falls)</text>"), std::string::npos);
  EXPECT_NE(svg.find("<title>Kingsgate adventure: world</title>"), std::string::npos);

  // Beside the legend's swatch of each shading.
  WallInTheQueen();
  EXPECT_GT(Count(Map(Options(true, false)), "class=\"open\""), 1u);
  svg = Map(Options(true, true));
  EXPECT_GT(Count(svg, "class=\"shut\""), 1u);
  EXPECT_EQ(Count(svg, "class=\"open\""), 1u);
}

// Every legend entry, its label at most 8 pixels a character in the legend's
// monospaced font, ends inside the picture's right margin, however many
// entries the options bring.
TEST_F(WorldMapTest, LegendFitsInsideThePicture) {
  for (const bool adventure : {false, true}) {
    SCOPED_TRACE(adventure ? "adventure" : "plain");
    const std::string svg = Map(Options(true, adventure));
    int entries = 0;
    for (size_t at = svg.find("class=\"legend\">"); at != std::string::npos;
         at = svg.find("class=\"legend\">", at + 1)) {
      const size_t tag = svg.rfind("<text x=\"", at);
      const int x = std::stoi(svg.substr(tag + 9));
      const size_t start = at + 15;
      const std::string label = svg.substr(start, svg.find("</text>", start) - start);
      EXPECT_LE(x + 8 * static_cast<int>(label.size()), 1472 - 16) << label;
      ++entries;
    }
    EXPECT_EQ(entries, adventure ? 11 : 9);
  }
}

// Bytes the world holds become text the picture cannot be broken by, and a
// world with errors is still drawn.
TEST_F(WorldMapTest, WorldTextIsEscapedAndMissingAreasAreShown) {
  std::string area = ReadFile("world/map_form/map1/1.txt");
  area.replace(2, 2, "<&");
  WriteFile("world/map_form/map1/1.txt", area);
  fs::remove("world/map_form/map1/2.txt");
  std::string err;
  const std::string svg = Map(Options(false, false), &err);
  EXPECT_NE(svg.find(">##&lt;&amp;###"), std::string::npos);
  EXPECT_EQ(svg.find("<&"), std::string::npos);
  EXPECT_EQ(Count(svg, "class=\"missing\""), 1u);
  EXPECT_EQ(err,
            "kingsgate-world: world has 1 error (see kingsgate-world check); it is drawn as the "
            "game would load it\n");
}

// A folder named with a control byte and bytes that are no UTF-8, and a
// symbol holding a control byte: the picture still parses, each such byte
// shown as U+FFFD.
TEST_F(WorldMapTest, HostileNamesStillMakeWellFormedXml) {
  const std::string folder = "w\x1b[2J\xff\xfe<\"'>";
  fs::rename("world", folder);
  WriteFile(folder + "/Enemy_Info/Queen_Status_Info.txt",
            "Queen 5 Q\x07 0 0 120 18 14 10 5 10 0\n");
  WriteFile(folder + "/map_info/enemies1.txt", "Pawn 7 31 5\n");
  WriteFile(folder + "/Enemy_Info/Pawn_Status_Info.txt", "Pawn 1 \x01\x02 0 0 20 5 3 2 2 2 0\n");
  std::string err;
  const std::string svg = Map(Options(true, true), &err, folder);
  const std::string replaced = "\xEF\xBF\xBD";
  EXPECT_NE(svg.find("<title>Kingsgate adventure: w" + replaced + "[2J" + replaced + replaced +
                     "&lt;&quot;&apos;&gt;</title>"),
            std::string::npos);
  EXPECT_NE(svg.find(">Q" + replaced + "</text>"), std::string::npos);
  EXPECT_NE(svg.find(">" + replaced + replaced + "</text>"), std::string::npos);
}

TEST(XmlTextTest, KeepsTextAndReplacesWhatXmlCannotCarry) {
  const struct {
    const char* name;
    std::string text;
    std::string xml;
  } cases[] = {
      {"markup characters", "a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
      {"UTF-8 kept", "木 ﾎ ●", "木 ﾎ ●"},
      {"control characters", std::string("\x00\t\n\x1b\x7f", 5), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"C1 control", "\xc2\x85", "\uFFFD"},
      {"stray and cut bytes", "\xff\x80\xe6\x9c", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"overlong form", "\xc0\xaf", "\uFFFD\uFFFD"},
      {"surrogate", "\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"noncharacter", "\xef\xbf\xbe", "\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(XmlText(c.text), c.xml);
  }
}

// The picture replaces the file at the path: a link there is replaced, never
// written through, and a file that cannot be written says why.
TEST_F(WorldMapTest, PictureReplacesTheNamedFile) {
  WriteFile("kept.svg", "the link's target\n");
  fs::create_symlink("kept.svg", "world.svg");
  MapOptions options;
  options.output = "world.svg";
  std::string out;
  std::string err;
  EXPECT_EQ(RunMap("world", options, out, err), kExitClean);
  EXPECT_EQ(out, "");
  EXPECT_FALSE(fs::is_symlink("world.svg"));
  EXPECT_EQ(ReadFile("world.svg"), Map(MapOptions{}));
  EXPECT_EQ(ReadFile("kept.svg"), "the link's target\n");

  options.output = "no-such-folder/world.svg";
  EXPECT_EQ(RunMap("world", options, out, err), kExitUsage);
  EXPECT_EQ(err,
            "kingsgate-world: cannot write no-such-folder/world.svg: No such file or "
            "directory\n");
}

}  // namespace
