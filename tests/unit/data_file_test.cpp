// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Data files read by the game's own text-mode rules and scanf-like tokens.
#include "files/data_file.h"

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Writes short byte strings to a file, opens it as a data file and checks what comes back:
// characters, scanned integers and tokens, and a log of the scans. The scans of a test share one
// read position, so their order is part of the check: what one scan leaves unread is where the
// next begins. A log is attached after opening and before the first scan, and its entries are
// compared after closing.
class DataFileTest : public test::GameTest {
 protected:
  // Keeps the characters as int, so that byte 255 compares as 255 and not as a negative char. A
  // failed open is noted with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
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
    // Built with an explicit length where a nul would end the literal early. The literals with
    // \x1a are split in two because a hex escape takes all the hex digits after it: \x1acd would
    // be one escape.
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

// Blanks, tabs and line breaks before the number are skipped, and a sign counts only with a digit
// right after it, so "- 5" fails. Numbers too big for 32 bits keep their low 32: 4294967297 is
// 2^32 + 1 and reads as 1, 2147483648 is 2^31 and reads as INT32_MIN.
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

// The size counts the terminator, so 4 leaves room for 3 bytes: one two-byte character and a spare
// byte that must not take half of the next. With 5 there is room for two such characters.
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
    // The fill makes a byte written at field[c.size] visible; the largest size is 5, so that index
    // stays inside the 8 bytes.
    std::memset(field, 'Z', sizeof field);
    // Without a token the field may hold no terminator, and building a string from it could run
    // past its end.
    if (!ScanDataToken(data, field, c.size)) {
      ADD_FAILURE() << "no token read";
      CloseDataFile(data);
      continue;
    }
    EXPECT_EQ(std::string(field), c.kept);
    EXPECT_EQ(field[c.size], 'Z') << "wrote past the field";
    // Reading 9 next shows that the cut part of the token was consumed and not left for the next
    // scan.
    int32_t value = 0;
    EXPECT_TRUE(ScanDataInt(data, value));
    EXPECT_EQ(value, 9);
    CloseDataFile(data);
  }
}

// Tools report on a file by line and byte column: a CR LF pair is one line
// break, a lone CR is a byte of its line, and a number read ahead of its end
// is read again from where it stood.
TEST_F(DataFileTest, ScanLogNotesWhereEachScanBeganAndWhereReadingStopped) {
  WriteFile("log.txt", "\x82\xa0name\r\n -12x\r 70000\n\n  tail");
  DataFile data;
  ASSERT_TRUE(OpenDataFile(data, "log.txt"));
  DataScanLog log = {};
  data.log = &log;
  char name[4];
  int16_t small = 0;
  // One signed and one unsigned target, as the limits noted in the log follow the type scanned
  // into.
  uint16_t wide = 0;
  EXPECT_TRUE(ScanDataToken(data, name, sizeof name));
  EXPECT_TRUE(ScanDataLow16(data, small));
  EXPECT_FALSE(ScanDataLow16(data, wide));
  char word[8];
  EXPECT_TRUE(ScanDataToken(data, word, sizeof word));
  // Succeeds although 70000 does not fit: the log keeps the full value beside the limits 0 and
  // 65535, which is how a reader of the log can tell.
  EXPECT_TRUE(ScanDataLow16(data, wide));
  CloseDataFile(data);

  // Value is compared for number scans alone, and the limits just when a number was found; the
  // zeros in the token rows are fillers. Length counts the token's bytes in the file: 6 for the
  // first, though its 4-byte field keeps 3.
  struct Expected {
    const char* what;
    int line;
    int column;
    bool found;
    size_t length;
    int64_t value;
    int64_t least;
    int64_t most;
  } expected[] = {
      {"token cut to its field", 1, 1, true, 6, 0, 0, 0},
      {"signed number", 2, 2, true, 3, -12, INT16_MIN, INT16_MAX},
      {"no number at the x", 2, 5, false, 0, 0, 0, 0},
      {"the x read again as a token", 2, 5, true, 1, 0, 0, 0},
      {"number too big for its field", 2, 8, true, 5, 70000, 0, UINT16_MAX},
  };
  ASSERT_EQ(log.count, 5);
  for (int i = 0; i < log.count; ++i) {
    const DataScan& scan = log.scans[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.what);
    EXPECT_EQ(scan.where.line, e.line);
    EXPECT_EQ(scan.where.column, e.column);
    EXPECT_EQ(scan.found, e.found);
    EXPECT_EQ(scan.length, e.length);
    if (scan.isNumber) {
      EXPECT_EQ(scan.value, e.value);
      if (scan.found) {
        EXPECT_EQ(scan.least, e.least);
        EXPECT_EQ(scan.most, e.most);
      }
    }
  }
  EXPECT_EQ(log.scans[0].fieldSize, sizeof name);
  EXPECT_TRUE(log.textAfter);
  EXPECT_EQ(log.textAfterAt.line, 4);
  EXPECT_EQ(log.textAfterAt.column, 3);
}

TEST_F(DataFileTest, EndOfTheFileIsNotedWithItsPlaceAndItsMark) {
  WriteFile("end.txt", std::string("7\r\n\x1a 8", 6));
  DataFile data;
  ASSERT_TRUE(OpenDataFile(data, "end.txt"));
  DataScanLog log = {};
  data.log = &log;
  int32_t value = 0;
  EXPECT_TRUE(ScanDataInt(data, value));
  EXPECT_FALSE(ScanDataInt(data, value));
  EXPECT_TRUE(data.endMark);
  CloseDataFile(data);
  ASSERT_EQ(log.count, 2);
  EXPECT_FALSE(log.scans[1].found);
  EXPECT_EQ(log.scans[1].where.line, 2);
  EXPECT_EQ(log.scans[1].where.column, 1);
  EXPECT_FALSE(log.textAfter) << "nothing after byte 26 is read";
}

// Only a regular file opens: a missing file or a folder is refused, and says
// why in the same words on every system.
TEST_F(DataFileTest, OnlyRegularFilesOpen) {
  WriteFile("real.txt", "12");
  // The folder has a file's extension, so the refusal must come from what it is and not from its
  // name.
  std::filesystem::create_directory("folder.txt");
  const test::OpenCase cases[] = {
      {"nowhere.txt", "No such file or directory"},
      {"folder.txt", "Is a directory"},
      {"real.txt", nullptr},
  };
  for (const test::OpenCase& c : cases) test::ExpectDataFileOpen(c);
}

// Reading refills its buffer across the boundary, and a token of any length
// ends where the file does.
TEST_F(DataFileTest, FilesLongerThanTheBufferReadWhole) {
  std::string digits(3 * kDataFileBufferSize + 7, '9');
  digits.back() = '5';
  WriteFile("long.txt", "name " + digits + " 42");
  DataFile data;
  ASSERT_TRUE(OpenDataFile(data, "long.txt"));
  char name[8];
  EXPECT_TRUE(ScanDataToken(data, name, sizeof name));
  int32_t value = 0;
  // The value is left unchecked; what counts is that the digits are one number. A scan that
  // stopped at a refill would leave digits behind, and the next scan would not give 42.
  EXPECT_TRUE(ScanDataInt(data, value));
  EXPECT_TRUE(ScanDataInt(data, value));
  EXPECT_EQ(value, 42);
  EXPECT_EQ(ReadDataChar(data), kEndOfData);
  CloseDataFile(data);
}

}  // namespace
