// Checking the tokens a loader read from a record file.
#include "worldtool/record_text.h"

#include <cstdint>

namespace {

std::string Quoted(const std::string& name) { return "`" + name + "`"; }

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

}  // namespace

void CheckRecordScans(const WorldFile& file, const std::string& shown, const DataScanLog& log,
                      Report& report) {
  const std::vector<std::string>& names = FieldNames(file.kind);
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
      report.Error(
          file.rank, shown, line, column,
          (log.textAfter ? name + " is not a number, "
                         : "the file ends before " + name + " (field " + std::to_string(i + 1) +
                               " of " + std::to_string(names.size()) + "), ") +
              rest);
      return;
    }
    if (!scan.isNumber && scan.fieldSize > 0 && scan.length > scan.fieldSize - 1) {
      report.Error(file.rank, shown, line, column,
                   name + " is " + std::to_string(scan.length) + " bytes, but its field holds " +
                       std::to_string(scan.fieldSize - 1) + ": the game cuts it");
    }
    if (scan.isNumber && (scan.value < scan.least || scan.value > scan.most)) {
      report.Warning(file.rank, shown, line, column,
                     name + " is " + std::to_string(scan.value) +
                         ", outside what its field holds (" + std::to_string(scan.least) + " to " +
                         std::to_string(scan.most) + "): " + KeptValue(scan));
    }
  }
  if (log.textAfter && log.count >= static_cast<int>(names.size())) {
    report.Warning(file.rank, shown, log.textAfterAt.line, log.textAfterAt.column,
                   "text after the last field (" + Quoted(names.back()) + ") is not read");
  }
}
