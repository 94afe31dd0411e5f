// Collecting and writing the problems found in a world.
#include "worldtool/report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "console/device.h"
#include "console/shift_jis.h"
#include "console/shown_text.h"

std::string Counted(int n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string HexByte(unsigned char byte) {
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
    const size_t width = IsShiftJisLead(byte) && i + 1 < shiftJis.size() ? 2 : 1;
    char utf8[8];
    size_t used = 0;
    const size_t n = ConvertShiftJisToUtf8(shiftJis.data() + i, width, utf8, sizeof utf8, &used);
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

void Report::Add(int rank, const std::string& path, int line, int column, Severity severity,
                 const std::string& message) {
  items_.push_back({rank, path, line, column, severity, message});
}

int Report::Errors() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Diagnostic& d) {
    return d.severity == Severity::kError;
  }));
}

int Report::Warnings() const { return static_cast<int>(items_.size()) - Errors(); }

std::string Report::Lines() const {
  std::vector<Diagnostic> sorted = items_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
  });
  std::string text;
  for (const Diagnostic& d : sorted) {
    text += d.path + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
            (d.severity == Severity::kError ? "error: " : "warning: ") + d.message + "\n";
  }
  return text;
}

std::string Report::Summary(const std::string& what) const {
  return ShowText(what) + ": " + Counted(Errors(), "error") + ", " +
         Counted(Warnings(), "warning") + "\n";
}
