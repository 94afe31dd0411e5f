// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Checking the tokens a loader read from a record file.
#include "worldtool/record_text.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

std::string Quoted(const std::string& name) { return "`" + name + "`"; }

// The longest word shown in a message; the rest is left out.
constexpr size_t kMostShownWord = 24;

// What a field keeps of a number it cannot hold: its low bits, read as the
// field reads them.
std::string KeptValue(const DataScan& scan) {
  if (scan.value >= kMostExactMagnitude || scan.value <= -kMostExactMagnitude) {
    return "the game keeps only its low bits";
  }
  int64_t kept;
  if (scan.most == UINT16_MAX) {
    kept = static_cast<uint16_t>(scan.value);
  } else if (scan.most == INT16_MAX) {
    kept = static_cast<int16_t>(static_cast<uint16_t>(scan.value));
  } else {
    kept = static_cast<uint32_t>(scan.value);
  }
  return "the game keeps " + std::to_string(kept);
}

// The byte offset of a place in the text, counted as the data file reader
// counts (CR LF is one line break); npos past the end.
size_t OffsetOf(const std::string& text, DataPosition at) {
  size_t i = 0;
  for (int line = 1; line < at.line; ++line) {
    i = text.find('\n', i);
    if (i == std::string::npos) return i;
    ++i;
  }
  const size_t offset = i + static_cast<size_t>(at.column) - 1;
  return offset < text.size() ? offset : std::string::npos;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v'; }

// The word at `offset`, up to the next blank.
std::string WordAt(const std::string& text, size_t offset) {
  size_t end = offset;
  while (end < text.size() && !IsBlank(text[end]) && end - offset < kMostShownWord) ++end;
  return text.substr(offset, end - offset);
}

// A full-width digit (０ to ９ in Shift_JIS), which input methods type for
// digits and the game does not read as one.
bool FullWidthDigitAt(const std::string& text, size_t i) {
  return i + 1 < text.size() && static_cast<uint8_t>(text[i]) == 0x82 &&
         static_cast<uint8_t>(text[i + 1]) >= 0x4F && static_cast<uint8_t>(text[i + 1]) <= 0x58;
}

// The word with its full-width digits in ASCII, or empty when it has none.
std::string AsciiDigits(const std::string& word) {
  std::string ascii;
  bool any = false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (FullWidthDigitAt(word, i)) {
      ascii += static_cast<char>('0' + static_cast<uint8_t>(word[i + 1]) - 0x4F);
      any = true;
      ++i;
    } else {
      ascii += word[i];
    }
  }
  return any ? ascii : "";
}

// Why the text where a number is due is none, for the message, when it can
// be told: what it reads, and the slip it most likely is.
std::string WhyNoNumber(const std::string& text, const DataScanLog& log, int field,
                        const std::vector<std::string>& names) {
  const size_t at = OffsetOf(text, log.scans[field].where);
  if (at == std::string::npos) return "";
  const std::string word = WordAt(text, at);
  if (word.empty()) return "";
  if (const std::string ascii = AsciiDigits(word); !ascii.empty()) {
    return ": " + Quoted(ShownText(word)) + " is written in full-width digits, which the game " +
           "does not read as a number (write " + Quoted(ShownText(ascii)) + ")";
  }
  // A number read just before, with no blank between: one word the maker
  // meant as one field.
  if (field > 0) {
    const DataScan& before = log.scans[field - 1];
    const size_t start = OffsetOf(text, before.where);
    if (before.isNumber && start != std::string::npos && start + before.length == at) {
      return ": the game reads " + Quoted(ShownText(WordAt(text, start))) + " as " +
             std::to_string(before.value) + " for " + Quoted(names[field - 1]) +
             ", then stops at " + Quoted(ShownText(word));
    }
  }
  return ": it reads " + Quoted(ShownText(word));
}

}  // namespace

RecordCut CheckRecordScans(const WorldFile& file, const std::string& shown, const DataScanLog& log,
                           Report& report, int cause) {
  const std::vector<std::string>& names = FieldNames(file.kind);
  RecordCut cut;
  for (int i = 0; i < log.count && i < static_cast<int>(names.size()); ++i) {
    const DataScan& scan = log.scans[i];
    const std::string name = Quoted(names[i]);
    const int line = scan.where.line;
    const int column = scan.where.column;
    if (!scan.found) {
      // Reading stops here: the text that is no number stays unread.
      const int later = static_cast<int>(names.size()) - i - 1;
      const std::string rest = later == 0
                                   ? "so it keeps 0"
                                   : "so it and the " + std::to_string(later) +
                                         (later == 1 ? " field" : " fields") + " after it keep 0";
      std::string why;
      if (log.textAfter) {
        std::ifstream in(file.relative, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        why = name + " is not a number" + WhyNoNumber(text, log, i, names) + ", ";
      } else {
        why = "the file ends before " + name + " (field " + std::to_string(i + 1) + " of " +
              std::to_string(names.size()) + "), ";
      }
      cut.cause = report.Error(file.rank, shown, line, column, why + rest, cause);
      cut.field = i;
      return cut;
    }
    if (!scan.isNumber && scan.fieldSize > 0 && scan.length > scan.fieldSize - 1) {
      report.Error(file.rank, shown, line, column,
                   name + " is " + std::to_string(scan.length) + " bytes, but its field holds " +
                       std::to_string(scan.fieldSize - 1) + ": the game cuts it",
                   cause);
    }
    if (scan.isNumber && (scan.value < scan.least || scan.value > scan.most)) {
      report.Warning(file.rank, shown, line, column,
                     name + " is " + std::to_string(scan.value) +
                         ", outside what its field holds (" + std::to_string(scan.least) + " to " +
                         std::to_string(scan.most) + "): " + KeptValue(scan),
                     cause);
    }
  }
  if (log.textAfter && log.count >= static_cast<int>(names.size())) {
    report.Warning(file.rank, shown, log.textAfterAt.line, log.textAfterAt.column,
                   "text after the last field (" + Quoted(names.back()) + ") is not read", cause);
  }
  return cut;
}
