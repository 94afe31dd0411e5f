// Data files read by the game's own text-mode rules and scanf-like tokens.
#include "files/data_file.h"

#include <cerrno>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

class DataFileTest : public test::GameTest {
 protected:
  std::vector<int> ReadAll(const std::string& bytes) {
    WriteFile("f.txt", bytes);
    DataFile data;
    EXPECT_TRUE(OpenDataFile(data, "f.txt"));
    std::vector<int> chars;
    for (int c = ReadDataChar(data); c != kEndOfData; c = ReadDataChar(data)) chars.push_back(c);
    CloseDataFile(data);
    return chars;
  }
};

TEST_F(DataFileTest, TextModeRules) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> chars;
  } cases[] = {
      {"crlf reads as lf", "a\r\nb", {'a', '\n', 'b'}},
      {"lone cr stays", "a\rb", {'a', '\r', 'b'}},
      {"cr cr lf", "\r\r\n", {'\r', '\n'}},
      {"cr at the end", "a\r", {'a', '\r'}},
      {"ctrl-z ends the file",
       std::string("ab\x1a"
                   "cd",
                   5),
       {'a', 'b'}},
      {"cr before ctrl-z",
       std::string("a\r\x1a"
                   "b",
                   4),
       {'a', '\r'}},
      {"nul and 255 are characters", std::string("\0\xff", 2), {0, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.bytes), c.chars);
  }
}

TEST_F(DataFileTest, ScanIntFollowsPercentD) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"  42 ", true, 42}, {"\r\n\t-7x", true, -7}, {"+15", true, 15},
      {"-1", true, -1},    {"abc", false, 0},       {"", false, 0},
      {"- 5", false, 0},   {"4294967297", true, 1}, {"2147483648", true, INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile("n.txt", c.text);
    DataFile data;
    EXPECT_TRUE(OpenDataFile(data, "n.txt"));
    int32_t value = 0;
    EXPECT_EQ(ScanDataInt(data, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
    CloseDataFile(data);
  }
}

TEST_F(DataFileTest, NumberStopsAtFirstNonDigitAndTheRestIsLeft) {
  WriteFile("n.txt", "12ab 5");
  DataFile data;
  ASSERT_TRUE(OpenDataFile(data, "n.txt"));
  int32_t value = 0;
  EXPECT_TRUE(ScanDataInt(data, value));
  EXPECT_EQ(value, 12);
  EXPECT_FALSE(ScanDataInt(data, value));
  EXPECT_FALSE(ScanDataInt(data, value));  // the text that is no number stays unread
  char token[8];
  EXPECT_TRUE(ScanDataToken(data, token, sizeof token));
  EXPECT_STREQ(token, "ab");
  CloseDataFile(data);
}

TEST_F(DataFileTest, LongTokenIsCutAtACharacterBoundaryAndReadingGoesOn) {
  struct Case {
    std::string token;
    size_t size;
    std::string kept;
  } cases[] = {
      {"abc", 4, "abc"},
      {"abcdef", 4, "abc"},
      {"\x82\xa0\x82\xa2\x82\xa4", 4, "\x82\xa0"},  // あいう: the second would need 2 bytes, 1 left
      {"a\x82\xa0\x82\xa2", 4, "a\x82\xa0"},
      {"\x82\xa0\x82\xa2\x82\xa4", 5, "\x82\xa0\x82\xa2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    WriteFile("t.txt", c.token + " 9");
    DataFile data;
    EXPECT_TRUE(OpenDataFile(data, "t.txt"));
    char field[8];
    std::memset(field, 'Z', sizeof field);
    if (!ScanDataToken(data, field, c.size)) {
      ADD_FAILURE() << "no token read";
      CloseDataFile(data);
      continue;
    }
    EXPECT_EQ(std::string(field), c.kept);
    EXPECT_EQ(field[c.size], 'Z') << "wrote past the field";
    int32_t value = 0;
    EXPECT_TRUE(ScanDataInt(data, value));
    EXPECT_EQ(value, 9);
    CloseDataFile(data);
  }
}

// The reason a file did not open is kept for the data error's message.
TEST_F(DataFileTest, AFileThatDoesNotOpenKeepsTheReason) {
  DataFile data;
  EXPECT_FALSE(OpenDataFile(data, "nowhere.txt"));
  EXPECT_EQ(data.openError, ENOENT);
  WriteFile("here.txt", "1");
  ASSERT_TRUE(OpenDataFile(data, "here.txt"));
  EXPECT_EQ(data.openError, 0);
  CloseDataFile(data);
  EXPECT_FALSE(OpenDataFile(data, "here.txt/below"));
  EXPECT_EQ(data.openError, ENOTDIR);
}

}  // namespace
