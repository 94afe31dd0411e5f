// The world's picture: areas, marks and shading where the world puts them,
// and the world's text kept as text.
#include "worldtool/world_map.h"

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "worldtool/world_check.h"

namespace {

namespace fs = std::filesystem;

class WorldMapTest : public test::GameTest {
 protected:
  void SetUp() override {
    test::GameTest::SetUp();
    fs::copy(KINGSGATE_SOURCE_DIR "/docs/example-world", "world", fs::copy_options::recursive);
  }

  static std::string Map(bool reach, std::string* err = nullptr) {
    std::string out;
    std::string errors;
    EXPECT_EQ(RunMap("world", reach, "", out, errors), kExitClean);
    if (err != nullptr) *err = errors;
    return out;
  }

  static size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
};

// One column is 8 by 16 pixels and the world starts at (16, 48): the example
// world's hero starts at column 10 of row 10 in area 7, the Queen stands at
// x 41, y 11 of area 8, and the gate at x 21 of area 7.
TEST_F(WorldMapTest, MarksStandWhereTheWorldPutsThem) {
  std::string err;
  const std::string svg = Map(false, &err);
  EXPECT_EQ(err, "");
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1472\" height=\"1080\""),
            std::string::npos);
  EXPECT_EQ(Count(svg, "class=\"area\""), 9u);
  EXPECT_NE(svg.find("<circle cx=\"104\" cy=\"856\" r=\"7\" class=\"hero\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"814\" y=\"846\" width=\"20\" height=\"20\" class=\"queen\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find(">Qn</text>"), std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"176\" y=\"688\" width=\"80\" height=\"32\" class=\"gate\"/>"),
            std::string::npos);
  EXPECT_EQ(Count(svg, "class=\"shut\""), 0u) << "no shading unless asked";
}

// Row 1 of area 4 (the King's hall, behind the gate) is reached only once the
// gate opens; row 2 of area 7, where the hero starts, with the gate shut.
TEST_F(WorldMapTest, ReachShadesByWhetherTheGateMustOpenFirst) {
  const std::string svg = Map(true);
  EXPECT_NE(svg.find("<rect x=\"24\" y=\"384\" width=\"456\" height=\"16\" class=\"open\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"24\" y=\"720\" width=\"456\" height=\"16\" class=\"shut\"/>"),
            std::string::npos);
}

// Bytes the world holds become text the picture cannot be broken by, and a
// world with errors is still drawn.
TEST_F(WorldMapTest, WorldTextIsEscapedAndMissingAreasAreShown) {
  std::string area = ReadFile("world/map_form/map1/1.txt");
  area.replace(2, 2, "<&");
  WriteFile("world/map_form/map1/1.txt", area);
  fs::remove("world/map_form/map1/2.txt");
  std::string err;
  const std::string svg = Map(false, &err);
  EXPECT_NE(svg.find(">##&lt;&amp;###"), std::string::npos);
  EXPECT_EQ(svg.find("<&"), std::string::npos);
  EXPECT_EQ(Count(svg, "class=\"missing\""), 1u);
  EXPECT_EQ(err,
            "kingsgate-world: world has 1 error (see kingsgate-world check); it is drawn as the "
            "game would load it\n");
}

TEST_F(WorldMapTest, PictureGoesToTheNamedFile) {
  std::string out;
  std::string err;
  EXPECT_EQ(RunMap("world", false, "world.svg", out, err), kExitClean);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadFile("world.svg"), Map(false));
  EXPECT_EQ(RunMap("world", false, "no-such-folder/world.svg", out, err), kExitErrors);
  EXPECT_EQ(err, "kingsgate-world: cannot write no-such-folder/world.svg\n");
}

}  // namespace
