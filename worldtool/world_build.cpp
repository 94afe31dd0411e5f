// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Building a world's data files from its UTF-8 sources.
#include "worldtool/world_build.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "console/code_points.h"
#include "console/device.h"
#include "console/shift_jis.h"
#include "console/shown_text.h"
#include "worldtool/folder_files.h"
#include "worldtool/report.h"
#include "worldtool/tool_signals.h"
#include "worldtool/tool_text.h"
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
constexpr char kSourceFolder[] = "the source folder";
constexpr char kWorldFolder[] = "the world folder";
// Links and files refused while the sources are listed, after every file's
// own problems.
constexpr int kListingRank = std::numeric_limits<int>::max();

// ---------------------------------------------------------------------------
// The sources
// ---------------------------------------------------------------------------
//
// Every file a world's source folder holds, listed without following a link
// out of it, and split into lines before anything is converted.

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

// Whether `relative` is one of the world's files or a folder on the way to
// one: those are read by their paths, and whatever stops a read is said then.
bool OnTheWayToWorldFile(const std::string& relative) {
  for (const WorldFile& file : WorldFiles()) {
    if (file.relative == relative ||
        file.relative.compare(0, relative.size() + 1, relative + "/") == 0)
      return true;
  }
  return false;
}

struct Listed {
  std::string relative;
  EntryKind kind;
};

void KeepListed(const char* relative, EntryKind kind, void* context) {
  static_cast<std::vector<Listed>*>(context)->push_back({relative, kind});
}

// The world's files, then the other .txt files below the source folder, in
// the order of their paths, a link among them read as what it leads to. A
// link that leads out of the sources or round in a loop is an error
// whatever its name; one to a folder inside or to nothing only when it
// stands where a source would (a .txt name), as is anything but a regular
// file there. False, with the reason, when the folder cannot be listed.
bool SourceFiles(FolderHandle folder, const std::string& source, std::vector<SourceFile>& files,
                 Report& report, std::string& why) {
  for (const WorldFile& file : WorldFiles())
    files.push_back({file.relative, file.rank, FormOf(file)});
  std::vector<Listed> listed;
  char reason[kFileErrorSize];
  if (!ListBelow(folder, KeepListed, &listed, reason)) {
    why = reason;
    return false;
  }
  std::vector<std::string> others;
  for (const Listed& entry : listed) {
    if (entry.kind == EntryKind::kFolder || OnTheWayToWorldFile(entry.relative)) continue;
    const bool text = fs::path(entry.relative).extension() == ".txt";
    BelowRefusal refusal{};
    if (entry.kind == EntryKind::kFile) {
      if (text) others.push_back(entry.relative);
      continue;
    }
    if (entry.kind == EntryKind::kLink) {
      const FileHandle file = OpenFileBelow(folder, entry.relative.c_str(), true, refusal);
      if (file != kNoFile) {
        CloseFileForReading(file);
        if (text) others.push_back(entry.relative);
        continue;
      }
      const bool out = refusal.problem == BelowProblem::kLinkLeaves ||
                       refusal.problem == BelowProblem::kLinkLoop;
      if (!out && !text) continue;
    } else {
      if (!text) continue;
      refusal.problem = BelowProblem::kNotRegular;
      std::snprintf(refusal.at, sizeof refusal.at, "%s", entry.relative.c_str());
    }
    report.Error(kListingRank, ShownPath(source, entry.relative), 1, 1,
                 RefusalText(refusal, source, entry.relative, kSourceFolder));
  }
  std::sort(others.begin(), others.end());
  for (const std::string& relative : others) {
    files.push_back({relative, static_cast<int>(files.size()), SourceForm::kText});
  }
  return true;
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

// ---------------------------------------------------------------------------
// Converting
// ---------------------------------------------------------------------------
//
// Each source line becomes Shift_JIS on its own, so an error names the
// line and column of the character that has no form.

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
  SourceBuilder(FolderHandle folder, const std::string& source, Report& report)
      : folder_(folder), source_(source), report_(report) {}

  // Whether a request to stop came while it built: it stops at the next line.
  bool Stopped() const { return stopped_; }

  bool Build(const SourceFile& file, std::string& bytes) {
    file_ = &file;
    shown_ = ShownPath(source_, file.relative);
    std::string text;
    BelowRefusal refusal;
    if (!ReadFileBelow(folder_, file.relative, true, text, refusal)) {
      if (!IsRefusedLink(refusal) && refusal.problem != BelowProblem::kNotRegular) {
        Error(1, 1, "cannot be opened: the world needs this file");
      } else if (refused_.insert(refusal.at).second) {
        // Said once for a linked folder that several files are read through.
        Error(1, 1, RefusalText(refusal, source_, file.relative, kSourceFolder));
      }
      return false;
    }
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
      if (CaughtStopRequest() != 0) {
        stopped_ = true;
        return false;
      }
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

  FolderHandle folder_;
  std::string source_;
  Report& report_;
  const SourceFile* file_ = nullptr;
  std::string shown_;
  std::set<std::string> refused_;  // the paths of links and files refused, each said once
  bool stopped_ = false;
};

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------
//
// A built file is written only where its bytes differ from what the world
// folder holds, below that folder only and never over the sources.

// Whether the world already holds the file, as a regular file (a link there
// is replaced, never read).
bool SameContent(FolderHandle world, const std::string& relative, const std::string& bytes) {
  std::string held;
  BelowRefusal refusal;
  return ReadFileBelow(world, relative, false, held, refusal) && held == bytes;
}

// The line for a file of the world that cannot be written (or the world's
// folder itself, for an empty `relative`), and the status that goes with it.
int CannotWrite(std::string& err, const std::string& target, const std::string& relative,
                const BelowRefusal& refusal) {
  if (relative.empty()) {
    err += "kingsgate-world: cannot write into " + ShowText(target) + ": " +
           (refusal.problem == BelowProblem::kLink
                ? "it is a link, which the world tool does not write through"
                : ShowText(refusal.reason)) +
           "\n";
    return kExitUsage;
  }
  const bool itself = refusal.at == relative;
  const bool plain = refusal.problem == BelowProblem::kFailed ||
                     (itself && refusal.problem == BelowProblem::kNotRegular);
  err += "kingsgate-world: cannot write " + ShownPath(target, relative) + ": " +
         (plain ? ShowText(refusal.reason) : RefusalText(refusal, target, relative, kWorldFolder)) +
         "\n";
  return kExitUsage;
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
    return "the world folder " + ShowText(target) + " is the source folder " + ShowText(source) +
           " or lies inside it: build into a folder outside the sources";
  }
  std::vector<fs::path> sources;
  for (const SourceFile& file : files)
    sources.push_back(RealPath(fs::path(source) / file.relative));
  for (const SourceFile& file : files) {
    const fs::path built = RealPath(fs::path(target) / file.relative);
    for (size_t i = 0; i < files.size(); ++i) {
      if (built == sources[i]) {
        return "building " + ShowText(file.relative) + " would write over the source " +
               ShownPath(source, files[i].relative) + ": build into a folder outside the sources";
      }
    }
  }
  return "";
}

}  // namespace

namespace {

// The source folder opened for reading, or why not in `err`.
bool OpenSources(const std::string& source, HeldFolder& sources, std::string& err) {
  std::error_code ec;
  const fs::file_status status = fs::status(source, ec);
  char reason[kFileErrorSize] = "";
  if (fs::is_directory(status)) sources.Reset(OpenFolderForReading(source.c_str(), reason));
  if (!sources.IsOpen()) {
    const std::errc why = status.type() == fs::file_type::not_found
                              ? std::errc::no_such_file_or_directory
                              : std::errc::not_a_directory;
    err += "kingsgate-world: no source folder " + ShowText(source) + ": " +
           (reason[0] != '\0' ? std::string(reason)
            : ec              ? ec.message()
                              : std::make_error_code(why).message()) +
           "\n";
    return false;
  }
  return true;
}

// The sources' files converted into `built`; false when a source has a
// problem (in `report`), or with `stopped` set when the build was asked to
// stop.
bool ConvertSources(FolderHandle sources, const std::string& source,
                    const std::vector<SourceFile>& files, std::vector<BuiltFile>& built,
                    Report& report, bool& stopped) {
  stopped = false;
  SourceBuilder builder(sources, source, report);
  for (const SourceFile& file : files) {
    std::string bytes;
    if (builder.Build(file, bytes)) built.push_back({file.relative, bytes});
    if (builder.Stopped()) {
      stopped = true;
      return false;
    }
  }
  return report.Errors() == 0;
}

bool HasMapFolder(const std::string& source, Report& report) {
  std::error_code ec;
  if (fs::is_directory(fs::path(source) / "map_form", ec)) return true;
  report.Error(0, ShowText(source), 0, 0, "no world sources here (no map_form/)");
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

bool BuildSources(const std::string& source, Report& report, std::vector<BuiltFile>& built) {
  built.clear();
  HeldFolder sources;
  std::string err;
  if (!OpenSources(source, sources, err)) {
    report.Error(0, ShowText(source), 0, 0, "cannot be read as a source folder");
    return false;
  }
  if (!HasMapFolder(source, report)) return false;
  std::vector<SourceFile> files;
  std::string why;
  if (!SourceFiles(sources.Get(), source, files, report, why)) {
    report.Error(0, ShowText(source), 0, 0, "cannot be listed: " + why);
    return false;
  }
  bool stopped = false;
  return ConvertSources(sources.Get(), source, files, built, report, stopped);
}

int BuildWorld(const std::string& source, const std::string& target, ShownFolders& shown,
               std::string& out, std::string& err, Report* kept) {
  HeldFolder sources;
  if (!OpenSources(source, sources, err)) return kExitUsage;
  Report own;
  Report& report = kept != nullptr ? *kept : own;
  if (!HasMapFolder(source, report)) {
    out += report.Lines();
    out += report.Summary(source);
    return kExitErrors;
  }
  std::vector<SourceFile> files;
  std::vector<BuiltFile> built;
  bool stopped = false;
  std::string why;
  if (!SourceFiles(sources.Get(), source, files, report, why)) {
    err += "kingsgate-world: cannot read the source folder " + ShowText(source) + ": " + why + "\n";
    return kExitUsage;
  }
  if (const std::string why = OverwritesSources(source, target, files); !why.empty()) {
    err += "kingsgate-world: " + why + "\n";
    return kExitUsage;
  }
  if (!ConvertSources(sources.Get(), source, files, built, report, stopped) && stopped) {
    return kExitUsage;
  }
  if (report.Errors() > 0) {
    out += report.Lines();
    out += report.Summary(source);
    return kExitErrors;
  }

  // Every file is looked at where it goes before the first is written, so a
  // refusal leaves the world as it was.
  BelowRefusal refusal;
  HeldFolder world(OpenFolderForWriting(target.c_str(), false, refusal));
  if (!world.IsOpen() && refusal.problem != BelowProblem::kMissing) {
    return CannotWrite(err, target, "", refusal);
  }
  std::vector<const BuiltFile*> changed;
  for (const BuiltFile& b : built) {
    if (world.IsOpen()) {
      if (SameContent(world.Get(), b.relative, b.bytes)) continue;
      if (!CanWriteBelow(world.Get(), b.relative.c_str(), refusal)) {
        return CannotWrite(err, target, b.relative, refusal);
      }
    }
    changed.push_back(&b);
  }
  if (!world.IsOpen()) {
    world.Reset(OpenFolderForWriting(target.c_str(), true, refusal));
    if (!world.IsOpen()) return CannotWrite(err, target, "", refusal);
  }
  for (const BuiltFile* b : changed) {
    if (!WriteFileBelow(world.Get(), b->relative.c_str(), b->bytes.data(), b->bytes.size(),
                        refusal)) {
      return CannotWrite(err, target, b->relative, refusal);
    }
  }
  shown = {target, source, {}};
  for (const BuiltFile& b : built) shown.fromSource.insert(b.relative);
  out += ShowText(target) + ": " + std::to_string(built.size()) + " files built from " +
         ShowText(source) + ", " + std::to_string(changed.size()) + " rewritten\n";
  return kExitClean;
}

int RunBuild(const std::string& source, const std::string& target, bool strict, std::string& out,
             std::string& err) {
  ShownFolders shown;
  Report report;
  const int status = BuildWorld(source, target, shown, out, err, &report);
  if (status != kExitClean) return status;
  // Problems of the built world are shown where the maker edits: at the
  // source each file came from, whose lines and columns are the built file's.
  // The build's own warnings are shown and counted with them.
  return RunCheck(shown, strict, report, out, err);
}
