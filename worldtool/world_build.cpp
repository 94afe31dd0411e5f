// Building a world's data files from its UTF-8 sources.
#include "worldtool/world_build.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "console/code_points.h"
#include "console/device.h"
#include "console/shift_jis.h"
#include "worldtool/report.h"
#include "worldtool/utf8_text.h"
#include "worldtool/world_check.h"
#include "worldtool/world_files.h"
#include "worldtool/world_geometry.h"

namespace {

namespace fs = std::filesystem;

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kLineBreak[] = "\r\n";
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kFirstVisible = 0x21;
constexpr uint8_t kDelete = 0x7F;

// How a source becomes its file: an area is padded to the grid, the hero's
// file ends as the game saves it, any other text keeps its own ending.
enum class SourceForm { kArea, kHero, kText };

// A file to build: a world file, or another text file the sources hold for
// a mode of the game (the adventure's enemy places), converted as text.
struct SourceFile {
  std::string relative;
  int rank;
  SourceForm form;
};

SourceForm FormOf(const WorldFile& file) {
  if (file.kind == WorldFileKind::kArea) return SourceForm::kArea;
  if (file.kind == WorldFileKind::kHero) return SourceForm::kHero;
  return SourceForm::kText;
}

// The world's files, then the other .txt files below the source folder, in
// the order of their paths.
std::vector<SourceFile> SourceFiles(const std::string& source) {
  std::vector<SourceFile> files;
  for (const WorldFile& file : WorldFiles())
    files.push_back({file.relative, file.rank, FormOf(file)});
  std::vector<std::string> others;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".txt") continue;
    const std::string relative = fs::relative(it->path(), source).generic_string();
    bool world = false;
    for (const WorldFile& file : WorldFiles()) world = world || file.relative == relative;
    if (!world) others.push_back(relative);
  }
  std::sort(others.begin(), others.end());
  for (const std::string& relative : others) {
    files.push_back({relative, static_cast<int>(files.size()), SourceForm::kText});
  }
  return files;
}

// The source as lines without their breaks, and whether it ended with one.
struct SourceLines {
  std::vector<std::string> lines;
  bool finalBreak;
};

SourceLines SplitLines(std::string text) {
  if (text.compare(0, 3, kByteOrderMark) == 0) text.erase(0, 3);
  SourceLines source = {{}, false};
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      source.lines.push_back(text.substr(start));
      break;
    }
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    source.lines.push_back(line);
    start = end + 1;
    source.finalBreak = start == text.size();
  }
  return source;
}

// Why the UTF-8 text at `at` did not convert: the character there has no
// Shift_JIS form, or no valid UTF-8 character starts there.
std::string WhyNotConverted(const std::string& text, size_t at) {
  size_t length;
  const uint32_t code = Utf8At(text, at, length);
  char hex[16];
  if (length == 0) {
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<uint8_t>(text[at]));
    return std::string("byte ") + hex + " is not UTF-8, which world sources are written in";
  }
  std::snprintf(hex, sizeof hex, "U+%04X", code);
  // A control character is named by its number alone: shown, the user's
  // terminal would act on it.
  const std::string shown = IsControlCodePoint(code) ? "" : "'" + text.substr(at, length) + "' ";
  return shown + "(" + hex + ") has no Shift_JIS form";
}

// The offset of the first byte of `text` that starts no UTF-8 character, or
// npos when it is all UTF-8.
size_t FirstNonUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t length;
    Utf8At(text, i, length);
    if (length == 0) return i;
    i += length;
  }
  return std::string::npos;
}

// Where byte `offset` of a source stands, as editors count.
DataPosition PlaceOf(const std::string& text, size_t offset) {
  DataPosition at = {1, 1};
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') {
      ++at.column;
    }
  }
  return at;
}

// Why a source that is not UTF-8 cannot be built, naming the likeliest slip:
// a file already in the game's Shift_JIS (a built world's, or one saved so
// by an editor).
std::string NotUtf8(const std::string& text, size_t bad) {
  std::string shiftJis(text.size() * 3 + 4, '\0');
  size_t used = 0;
  ConvertShiftJisToUtf8(text.data(), text.size(), shiftJis.data(), shiftJis.size(), &used);
  if (used == text.size()) {
    return "the file is Shift_JIS, the game's own encoding, but world sources are UTF-8: save it "
           "as UTF-8 (a world folder is checked as it is with kingsgate-world check)";
  }
  return "the file is not UTF-8, which world sources are written in: byte " +
         HexByte(static_cast<uint8_t>(text[bad])) + " here is the first that is not";
}

class SourceBuilder {
 public:
  SourceBuilder(const std::string& source, Report& report) : source_(source), report_(report) {}

  bool Build(const SourceFile& file, std::string& bytes) {
    file_ = &file;
    shown_ = ShownPath(source_, file.relative);
    std::ifstream in(fs::path(source_) / file.relative, std::ios::binary);
    if (!in) {
      Error(1, 1, "cannot be opened: the world needs this file");
      return false;
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // A file in another encoding is wrong on every line: said once, at its
    // first byte that is no UTF-8.
    if (const size_t bad = FirstNonUtf8(text); bad != std::string::npos) {
      const DataPosition at = PlaceOf(text, bad);
      Error(at.line, at.column, NotUtf8(text, bad));
      return false;
    }
    const SourceLines source = SplitLines(text);
    const int errorsBefore = report_.Errors();
    std::vector<std::string> converted;
    for (size_t i = 0; i < source.lines.size(); ++i) {
      converted.push_back(Convert(source.lines[i], static_cast<int>(i) + 1));
    }
    if (file.form == SourceForm::kArea) {
      bytes = AreaBytes(converted);
    } else {
      // The game saves the hero's file without a break after its last line;
      // the others keep the source's own ending.
      const bool hero = file.form == SourceForm::kHero;
      while (hero && !converted.empty() && converted.back().empty()) converted.pop_back();
      bytes.clear();
      for (size_t i = 0; i < converted.size(); ++i) {
        bytes += converted[i];
        if (i + 1 < converted.size() || (source.finalBreak && !hero)) bytes += kLineBreak;
      }
    }
    return report_.Errors() == errorsBefore;
  }

 private:
  void Error(int line, int column, const std::string& message) {
    report_.Error(file_->rank, shown_, line, column, message);
  }

  // One line in Shift_JIS, up to the first character without a form there.
  std::string Convert(const std::string& line, int number) {
    std::string out(line.size() + 1, '\0');
    size_t used = 0;
    const size_t written =
        ConvertUtf8ToShiftJis(line.data(), line.size(), out.data(), out.size(), &used);
    out.resize(written);
    if (used < line.size()) {
      Error(number, static_cast<int>(written) + 1, WhyNotConverted(line, used));
    }
    return out;
  }

  // Twenty rows, each padded with blanks to 59 bytes and ended with CR LF.
  // Double-byte characters stand on odd columns (counted from 1), where the
  // hero's two columns line up with them. Blank lines after the twentieth,
  // which editors add, are left out with a warning.
  std::string AreaBytes(std::vector<std::string> lines) {
    int count = static_cast<int>(lines.size());
    int blank = 0;
    while (count - blank > kAreaHeight &&
           lines[count - blank - 1].find_first_not_of(' ') == std::string::npos) {
      ++blank;
    }
    if (blank > 0 && count - blank == kAreaHeight) {
      report_.Warning(file_->rank, shown_, kAreaHeight + 1, 1,
                      Counted(blank, "blank line") + " after line 20 left out: an area has 20");
      lines.resize(kAreaHeight);
      count = kAreaHeight;
    }
    if (count != kAreaHeight) {
      Error(count < kAreaHeight ? count + 1 : kAreaHeight + 1, 1,
            "the source has " + std::to_string(count) + " lines; an area has 20");
    }
    std::string bytes;
    for (int y = 0; y < count && y < kAreaHeight; ++y) {
      std::string row = lines[y];
      CheckAreaRow(row, y + 1);
      if (row.size() < kAreaLineBytes) row.append(kAreaLineBytes - row.size(), kBlank);
      bytes += row + kLineBreak;
    }
    return bytes;
  }

  void CheckAreaRow(const std::string& row, int number) {
    for (size_t x = 0; x < row.size();) {
      const auto byte = static_cast<uint8_t>(row[x]);
      const int column = static_cast<int>(x) + 1;
      if (IsShiftJisLead(byte) && x + 1 < row.size()) {
        if (x % 2 != 0) {
          Error(number, column,
                "double-byte character at column " + std::to_string(column) +
                    ": they stand on odd columns (1, 3, 5, ...) so the two-column hero "
                    "lines up with them");
        }
        x += 2;
        continue;
      }
      if ((byte < kFirstVisible && byte != kBlank) || byte == kDelete) {
        Error(number, column, "control character in an area; floor is the blank");
      }
      ++x;
    }
    if (row.size() > kAreaLineBytes) {
      Error(number, kAreaLineBytes + 1,
            "the line is " + std::to_string(row.size()) + " columns; an area line holds 59");
    }
  }

  std::string source_;
  Report& report_;
  const SourceFile* file_ = nullptr;
  std::string shown_;
};

bool SameContent(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;  // reading a folder would throw
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  return std::string(std::istreambuf_iterator<char>(in), {}) == bytes;
}

// A path as the system finds it, links followed as far as they lead.
fs::path RealPath(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  const fs::path real = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : real;
}

// Whether `inner` is `outer` or lies below it.
bool Within(const fs::path& inner, const fs::path& outer) {
  const fs::path relative = RealPath(inner).lexically_relative(RealPath(outer));
  return !relative.empty() && *relative.begin() != "..";
}

// Why building `source` into `target` would write over the sources, or empty
// when it would not: the sources are UTF-8 and the built files Shift_JIS, so
// a source written over is lost, and a world built inside the sources would
// be read as sources the next time.
std::string OverwritesSources(const std::string& source, const std::string& target,
                              const std::vector<SourceFile>& files) {
  if (Within(target, source)) {
    return "the world folder " + target + " is the source folder " + source +
           " or lies inside it: build into a folder outside the sources";
  }
  std::vector<fs::path> sources;
  for (const SourceFile& file : files)
    sources.push_back(RealPath(fs::path(source) / file.relative));
  for (const SourceFile& file : files) {
    const fs::path built = RealPath(fs::path(target) / file.relative);
    for (size_t i = 0; i < files.size(); ++i) {
      if (built == sources[i]) {
        return "building " + file.relative + " would write over the source " +
               ShownPath(source, files[i].relative) + ": build into a folder outside the sources";
      }
    }
  }
  return "";
}

}  // namespace

bool BuildSources(const std::string& source, Report& report, std::vector<BuiltFile>& built) {
  built.clear();
  std::error_code ec;
  if (!fs::is_directory(fs::path(source) / "map_form", ec)) {
    report.Error(0, source, 0, 0, "no world sources here (no map_form/)");
    return false;
  }
  SourceBuilder builder(source, report);
  for (const SourceFile& file : SourceFiles(source)) {
    std::string bytes;
    if (builder.Build(file, bytes)) built.push_back({file.relative, bytes});
  }
  return report.Errors() == 0;
}

int RunBuild(const std::string& source, const std::string& target, bool strict, std::string& out,
             std::string& err) {
  std::error_code ec;
  const fs::file_status status = fs::status(source, ec);
  if (!fs::is_directory(status)) {
    const std::errc why = status.type() == fs::file_type::not_found
                              ? std::errc::no_such_file_or_directory
                              : std::errc::not_a_directory;
    err += "kingsgate-world: no source folder " + source + ": " +
           (ec ? ec.message() : std::make_error_code(why).message()) + "\n";
    return kExitUsage;
  }
  if (const std::string why = OverwritesSources(source, target, SourceFiles(source));
      !why.empty()) {
    err += "kingsgate-world: " + why + "\n";
    return kExitUsage;
  }
  Report report;
  std::vector<BuiltFile> built;
  if (!BuildSources(source, report, built)) {
    out += report.Lines();
    out += report.Summary(source);
    return kExitErrors;
  }

  ShownFolders shown = {target, source, {}};
  int rewritten = 0;
  for (const BuiltFile& b : built) {
    shown.fromSource.insert(b.relative);
    const fs::path path = fs::path(target) / b.relative;
    if (SameContent(path, b.bytes)) continue;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
      err += "kingsgate-world: cannot make the folder " + path.parent_path().string() + ": " +
             ec.message() + "\n";
      return kExitUsage;
    }
    char reason[kFileErrorSize];
    if (!WriteFileAtomically(path.string().c_str(), b.bytes.data(), b.bytes.size(), reason)) {
      err += "kingsgate-world: cannot write " + path.string() + ": " + reason + "\n";
      return kExitUsage;
    }
    ++rewritten;
  }
  out += target + ": " + std::to_string(built.size()) + " files built from " + source + ", " +
         std::to_string(rewritten) + " rewritten\n";
  // Problems of the built world are shown where the maker edits: at the
  // source each file came from, whose lines and columns are the built file's.
  return RunCheck(shown, strict, report, out, err);
}
