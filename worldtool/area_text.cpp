// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Checking the text of an area file line by line.
#include "worldtool/area_text.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "console/shift_jis.h"
#include "files/data_file.h"
#include "worldtool/utf8_text.h"
#include "worldtool/world_geometry.h"

namespace {

// One line's bytes, at the line's number.
struct AreaLine {
  std::vector<uint8_t> bytes;
  int number;
  bool broken;  // ended by a line break, not by the end of the file
};

class AreaChecker {
 public:
  AreaChecker(const WorldFile& file, const std::string& shown, Report& report)
      : rank_(file.rank), shown_(shown), report_(report) {}

  void Error(int line, int column, const std::string& message) {
    report_.Error(rank_, shown_, line, column, message);
  }

  // Characters first: a control byte or a broken character is named where it
  // stands, one per line and kind so a garbled line does not flood the report.
  void CheckCharacters(const AreaLine& line) {
    bool controlSeen = false;
    bool brokenSeen = false;
    const std::vector<uint8_t>& b = line.bytes;
    for (size_t i = 0; i < b.size(); ++i) {
      const int column = static_cast<int>(i) + 1;
      const uint8_t byte = b[i];
      if (IsControlByte(byte)) {
        if (!controlSeen) {
          Error(line.number, column,
                ControlName(byte) +
                    " in an area line: the game keeps it as a wall "
                    "that no screen shows as it is");
        }
        controlSeen = true;
      } else if (IsShiftJisLead(byte)) {
        if (i + 1 == b.size()) {
          Error(line.number, column,
                std::string("double-byte character cut by the ") +
                    (line.broken ? "line break" : "end of the file"));
        } else if (!IsShiftJisTrail(b[i + 1])) {
          if (!brokenSeen) {
            Error(line.number, column,
                  "byte " + HexByte(byte) + " starts a double-byte character, but " +
                      HexByte(b[i + 1]) + " cannot end one");
          }
          brokenSeen = true;
        } else {
          ++i;
        }
      } else if (byte >= 0x80 && !IsShiftJisKana(byte)) {
        if (!brokenSeen) {
          Error(line.number, column,
                "byte " + HexByte(byte) + " is no Shift_JIS character" +
                    (byte == 0xFF ? " (the game reads it as floor)" : ""));
        }
        brokenSeen = true;
      }
    }
  }

  void CheckLength(const AreaLine& line) {
    const int length = static_cast<int>(line.bytes.size());
    if (length == kAreaLineBytes) return;
    const int shift = length - kAreaLineBytes;
    const std::string bytes = Counted(length, "byte");
    if (shift > 0) {
      Error(line.number, kAreaLineBytes + 1,
            "area line is " + bytes + ", not 59: every later cell of the area moves " +
                Counted(shift, "column") + " on");
    } else {
      Error(line.number, length + 1,
            "area line is " + bytes + ", not 59: every later cell of the area moves " +
                Counted(-shift, "column") + " back");
    }
  }

  void Run(const std::string& relative) {
    DataFile data;
    if (!OpenDataFile(data, relative.c_str())) return;
    AreaLine line = {{}, 1, false};
    int c = ReadDataChar(data);
    for (; c != kEndOfData && line.number <= kAreaHeight; c = ReadDataChar(data)) {
      if (c != kLineFeed) {
        line.bytes.push_back(static_cast<uint8_t>(c));
        continue;
      }
      line.broken = true;
      Finish(line);
      line = {{}, line.number + 1, false};
    }
    // After the twentieth line nothing is read; say so when more than blank
    // lines follow, since the maker meant them to show.
    while (c == kLineFeed || c == kFreeCell) c = ReadDataChar(data);
    if (c != kEndOfData && line.number > kAreaHeight) {
      report_.Warning(rank_, shown_, data.last.line, data.last.column,
                      "text after line 20 is not read: an area has 20 lines");
    }
    const DataPosition end = data.last;
    const bool endMark = data.endMark;
    CloseDataFile(data);
    if (line.number > kAreaHeight) return;
    // The file ended inside the area: a last line without its break is still
    // a line (its length is checked as any other), and the rest is floor.
    if (!line.bytes.empty()) Finish(line);
    const int complete = line.bytes.empty() ? line.number - 1 : line.number;
    if (complete < kAreaHeight) {
      Error(end.line, end.column,
            std::string(endMark ? "byte 26 ends the file" : "the file ends") + " after " +
                Counted(complete, "line") +
                ": an area has 20, and the game makes the rest of it floor");
    }
  }

 private:
  void Finish(const AreaLine& line) {
    CheckCharacters(line);
    CheckLength(line);
  }

  int rank_;
  std::string shown_;
  Report& report_;
};

}  // namespace

void CheckAreaText(const WorldFile& file, const std::string& shown, Report& report) {
  AreaChecker(file, shown, report).Run(file.relative);
}

bool IsUtf8BeyondAscii(const std::string& relative) {
  std::ifstream in(relative, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  bool beyondAscii = false;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<uint8_t>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    Utf8At(text, i, length);
    if (length == 0) return false;
    beyondAscii = true;
    i += length;
  }
  return beyondAscii;
}
