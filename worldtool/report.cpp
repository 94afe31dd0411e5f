// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Collecting and writing the problems found in a world.
#include "worldtool/report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "console/device.h"
#include "console/shift_jis.h"
#include "console/shown_text.h"
#include "worldtool/tool_text.h"

// Keeps the problems in one growing list, where a problem's index is its identity: Add hands the
// index out, a later problem names it as its cause, and Lines uses it to set notes under that
// cause. Nothing is removed from the list or moved in it, so indexes stay good; sorting works on
// lists of indexes instead. Links are one level deep, which lets Lines write the whole report with
// two plain loops. The free functions turn counts and raw file bytes into words for messages.
std::string Counted(int n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string HexByte(unsigned char byte) {
  // "0x", two digits and the closing NUL take 5 of these bytes.
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string ControlName(unsigned char byte) {
  switch (byte) {
    case 0:
      return "NUL";
    case 9:
      return "tab";
    case 13:
      return "carriage return without a line feed";
    default:
      return "control byte " + HexByte(byte);
  }
}

std::string ShownText(const std::string& shiftJis) {
  std::string shown;
  for (size_t i = 0; i < shiftJis.size();) {
    const auto byte = static_cast<uint8_t>(shiftJis[i]);
    // A lead byte that ends the text has no partner and is tried alone.
    const size_t width = IsShiftJisLead(byte) && i + 1 < shiftJis.size() ? 2 : 1;
    char utf8[8];
    size_t used = 0;
    const size_t n = ConvertShiftJisToUtf8(shiftJis.data() + i, width, utf8, sizeof utf8, &used);
    // A conversion counts only if it used the full width. When a pair fails, its first byte alone
    // is escaped and the second is tried afresh, so a letter after a stray lead byte is not
    // swallowed.
    if (used == width) {
      // A control converts to itself, which the terminal text escapes.
      shown += ShowText(std::string_view(utf8, n));
      i += width;
      continue;
    }
    char escaped[kEscapedByteSize];
    EscapeByte(byte, escaped);
    shown.append(escaped, sizeof escaped);
    ++i;
  }
  return shown;
}

int Report::Add(int rank, const std::string& path, int line, int column, Severity severity,
                const std::string& message, int cause, CellMark mark) {
  // A consequence of a consequence follows from the first cause.
  while (cause != kNoCause && items_[cause].cause != kNoCause) cause = items_[cause].cause;
  if (cause != kNoCause) severity = Severity::kNote;
  items_.push_back({rank, path, line, column, severity, message, cause, mark});
  return static_cast<int>(items_.size()) - 1;
}

int Report::Errors() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Diagnostic& d) {
    return d.severity == Severity::kError;
  }));
}

int Report::Warnings() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Diagnostic& d) {
    return d.severity == Severity::kWarning;
  }));
}

namespace {

std::vector<int> Where(const std::vector<Diagnostic>& items, int cause) {
  std::vector<int> chosen;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    if (items[i].cause == cause) chosen.push_back(i);
  }
  return chosen;
}

std::vector<int> SortedWhere(const std::vector<Diagnostic>& items, int cause) {
  std::vector<int> chosen = Where(items, cause);
  std::stable_sort(chosen.begin(), chosen.end(), [&items](int left, int right) {
    const Diagnostic& a = items[left];
    const Diagnostic& b = items[right];
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
  });
  return chosen;
}

}  // namespace

const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      // Notes leave the switch for the return below it, which gives any other value a word too.
      break;
  }
  return "note";
}

std::vector<int> Report::Causes() const { return SortedWhere(items_, kNoCause); }

// Notes in the order they were found: what follows first from a cause
// comes first.
std::vector<int> Report::NotesOf(int cause) const { return Where(items_, cause); }

std::string Report::Line(const Diagnostic& d) {
  const std::string place =
      d.line > 0 ? ":" + std::to_string(d.line) + ":" + std::to_string(d.column) : "";
  return d.path + place + ": " + SeverityName(d.severity) + ": " + d.message;
}

std::string Report::Lines() const {
  std::string text;
  for (const int cause : Causes()) {
    text += Line(items_[cause]) + "\n";
    for (const int note : NotesOf(cause)) text += Line(items_[note]) + "\n";
  }
  return text;
}

std::string Report::Summary(const std::string& what) const {
  return ShowText(what) + ": " + Counted(Errors(), "error") + ", " +
         Counted(Warnings(), "warning") + "\n";
}
