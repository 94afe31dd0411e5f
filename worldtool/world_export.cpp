// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Converting a world's files back into UTF-8 sources.
#include "worldtool/world_export.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "console/device.h"
#include "worldtool/tool_text.h"
#include "worldtool/world_files.h"

namespace {

namespace fs = std::filesystem;

// One file's text in UTF-8, CR LF made LF, and with `trimmed` each line's
// trailing blanks left out (build pads an area's lines again); false at the
// first byte that does not convert, with where it stands.
bool ToUtf8(const std::string& shiftJis, bool trimmed, std::string& utf8, int& line, int& column) {
  utf8.clear();
  line = 1;
  size_t start = 0;
  while (start < shiftJis.size()) {
    size_t end = shiftJis.find('\n', start);
    const bool broken = end != std::string::npos;
    if (!broken) end = shiftJis.size();
    std::string text = shiftJis.substr(start, end - start);
    if (broken && !text.empty() && text.back() == '\r') text.pop_back();
    while (trimmed && !text.empty() && text.back() == ' ') text.pop_back();
    std::string converted(text.size() * 3 + 4, '\0');
    size_t used = 0;
    converted.resize(
        ConvertShiftJisToUtf8(text.data(), text.size(), converted.data(), converted.size(), &used));
    if (used < text.size()) {
      column = static_cast<int>(used) + 1;
      return false;
    }
    utf8 += converted;
    if (broken) utf8 += '\n';
    start = end + 1;
    ++line;
  }
  return true;
}

}  // namespace

bool ExportSources(const std::string& folder, Report& report, std::vector<BuiltFile>& sources) {
  sources.clear();
  std::vector<const WorldFile*> files;
  for (const WorldFile& file : WorldFiles()) files.push_back(&file);
  files.push_back(&PlacementFile());
  bool whole = true;
  for (const WorldFile* file : files) {
    const fs::path path = fs::path(folder) / file->relative;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) continue;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string utf8;
    int line = 0;
    int column = 0;
    if (!ToUtf8(bytes, file->kind == WorldFileKind::kArea, utf8, line, column)) {
      report.Error(file->rank, ShownPath(folder, file->relative), line, column,
                   "a byte here is no Shift_JIS character: the file cannot be written as UTF-8");
      whole = false;
      continue;
    }
    if (file->kind == WorldFileKind::kHero && !utf8.empty() && utf8.back() != '\n') utf8 += '\n';
    sources.push_back({file->relative, utf8});
  }
  return whole;
}
