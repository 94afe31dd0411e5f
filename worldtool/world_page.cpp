// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world tool's entries for the world editor's page, answering JSON.
#include "worldtool/world_page.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "adventure/enemy_placements.h"
#include "characters/abilities.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/device.h"
#include "console/shift_jis.h"
#include "console/utf8.h"
#include "frame/game_state.h"
#include "world/boss_markers.h"
#include "world/map_files.h"
#include "worldtool/folder_files.h"
#include "worldtool/reach.h"
#include "worldtool/report.h"
#include "worldtool/tool_device.h"
#include "worldtool/tool_files.h"
#include "worldtool/tool_text.h"
#include "worldtool/world_balance.h"
#include "worldtool/world_build.h"
#include "worldtool/world_check.h"
#include "worldtool/world_export.h"
#include "worldtool/world_files.h"
#include "worldtool/world_load.h"
#include "worldtool/world_rules.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// JSON
// ---------------------------------------------------------------------------
//
// The answers are built as text: every string the tool makes is UTF-8 (file
// bytes reach a message only through ShownText), and each is escaped here,
// so the page parses them with JSON.parse and shows them as text.

std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Plain char may be signed, so without the cast a UTF-8 byte such as 0xE3 would compare as
    // negative, pass the test for control bytes below and be escaped as one.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      quoted += escaped;
    } else {
      // Bytes from 0x80 up are copied unchanged, which keeps each multi-byte UTF-8 character
      // whole; JSON needs no escape for them.
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Members of a JSON object in the order added.
class Object {
 public:
  // `json` is put in as it stands, so it must already be a complete JSON value; raw text goes
  // through Text, which quotes it. The first member brings the opening brace and later ones a
  // comma. Keys are not checked for duplicates.
  Object& Add(const char* key, const std::string& json) {
    text_ += (text_.empty() ? "{" : ",") + Quote(key) + ":" + json;
    return *this;
  }
  Object& Text(const char* key, const std::string& value) { return Add(key, Quote(value)); }
  Object& Number(const char* key, long long value) { return Add(key, std::to_string(value)); }
  Object& Flag(const char* key, bool value) { return Add(key, value ? "true" : "false"); }
  // The closing brace is added only to the returned copy, so text_ stays open for further members.
  std::string Json() const { return text_.empty() ? "{}" : text_ + "}"; }

 private:
  std::string text_;
};

// The items must be finished JSON values, since nothing is quoted or escaped here. An empty list
// gives [].
std::string Array(const std::vector<std::string>& items) {
  std::string text = "[";
  for (size_t i = 0; i < items.size(); ++i) text += (i > 0 ? "," : "") + items[i];
  return text + "]";
}

// The answer's text, kept until the next call.
const char* Answer(const std::string& json) {
  // One string serves every entry that answers through here, so a call to any of them replaces the
  // text behind a pointer handed out earlier. The caller has to copy or parse the answer before
  // its next call.
  static std::string kept;
  kept = json;
  return kept.c_str();
}

// ---------------------------------------------------------------------------
// The check
// ---------------------------------------------------------------------------

std::string ItemJson(const Diagnostic& d) {
  // A mark whose area is 0 names no cell. One that already has an area is kept as it is, even for
  // a problem in an area file.
  CellMark mark = d.mark;
  // A problem in an area file stands at its own cell.
  if (mark.area == 0 && d.rank < kAreaCount && d.line >= 1 && d.line <= kAreaHeight) {
    mark = {d.rank + 1, d.column - 1, d.line - 1};
  }
  return Object()
      .Text("line", Report::Line(d))
      .Text("path", d.path)
      .Number("row", d.line)
      .Number("column", d.column)
      .Text("severity", SeverityName(d.severity))
      .Text("message", d.message)
      .Number("area", mark.area)
      .Number("x", mark.x)
      .Number("y", mark.y)
      .Json();
}

std::string ItemsJson(const Report& report) {
  std::vector<std::string> items;
  // Causes and notes are both indexes into the report's items, so the notes can be nested under
  // the problem they follow from instead of standing as items of their own.
  for (const int cause : report.Causes()) {
    std::vector<std::string> notes;
    for (const int note : report.NotesOf(cause)) notes.push_back(ItemJson(report.Items()[note]));
    std::string item = ItemJson(report.Items()[cause]);
    // The notes go in just before the item's closing brace, its last character. This relies on
    // ItemJson ending in that brace and having members before it, as the inserted text starts with
    // a comma.
    item.insert(item.size() - 1, ",\"notes\":" + Array(notes));
    items.push_back(item);
  }
  return Array(items);
}

std::string ReachJson(const HeroReach& reach) {
  std::string digits;
  // The string holds one digit per cell with no separators, area by area, then row by row: the
  // cell (area, x, y) stands at ((area - 1) * kAreaHeight + y) * kAreaWidth + x. A reader has to
  // use the same order.
  digits.reserve(kAreaCount * kAreaHeight * kAreaWidth);
  for (int area = 1; area <= kAreaCount; ++area) {
    for (int y = 0; y < kAreaHeight; ++y) {
      for (int x = 0; x < kAreaWidth; ++x) {
        char phase = '0';
        // The shut gate is tested first, so a cell covered in both phases counts as reached
        // without the gate; 2 is left for cells that need it open, and 0 for the rest. The map
        // picture shades by the same order.
        if (HeroCovers(reach, area, x, y, kReachedShut)) {
          phase = '1';
        } else if (HeroCovers(reach, area, x, y, kReachedOpen)) {
          phase = '2';
        }
        digits += phase;
      }
    }
  }
  return Quote(digits);
}

std::string PlaceJson(int area, int x, int y) {
  return "[" + std::to_string(area) + "," + std::to_string(x) + "," + std::to_string(y) + "]";
}

// A map info placement, counted from 0, when its three fields were read.
std::string BossJson(const WorldFacts& facts, int firstField, const Placement& p) {
  // The placement's three values sit in consecutive fields. If one was not read, the placement
  // does not hold what the file says, so null is answered rather than a place made from a leftover
  // value.
  for (int i = 0; i < 3; ++i) {
    if (!facts.FieldRead(MapInfoFile(), firstField + i)) return "null";
  }
  return PlaceJson(p.area, p.x - 1, p.y - 1);
}

std::string EnemiesJson(const WorldFacts& facts) {
  std::vector<std::string> entries;
  for (const PlacementEntry& entry : facts.placements) {
    std::vector<std::string> at;
    // The bound takes in one position past the fields that were read, up to kPlacementFields: an
    // entry with 2 fields read gives three positions if there are that many.
    for (int i = 0; i < kPlacementFields && i <= entry.fields; ++i) {
      at.push_back("[" + std::to_string(entry.at[i].line) + "," +
                   std::to_string(entry.at[i].column) + "]");
    }
    entries.push_back(Object()
                          .Text("kind", ShownText(entry.kind))
                          .Number("area", entry.area)
                          .Number("x", entry.x - 1)
                          .Number("y", entry.y - 1)
                          .Number("fields", entry.fields)
                          .Add("at", Array(at))
                          .Flag("placed", entry.verdict == PlacementVerdict::kPlaced)
                          .Json());
  }
  return Array(entries);
}

std::string RecordsJson(const WorldFacts& facts) {
  Object records;
  for (const WorldFile& file : WorldFiles()) {
    // Files that did not open get no member at all, so a reader of the answer must allow for a
    // missing path.
    if (file.kind == WorldFileKind::kArea || !facts.Of(file).opened) continue;
    const std::vector<std::string>& names = FieldNames(file.kind);
    const DataScanLog& log = facts.Of(file).log;
    std::vector<std::string> fields;
    // Both limits matter: the log may end before the names do when reading stopped early, and a
    // scan without a name must not index past them.
    for (int i = 0; i < log.count && i < static_cast<int>(names.size()); ++i) {
      const DataScan& scan = log.scans[i];
      fields.push_back(Object()
                           .Text("name", names[i])
                           .Flag("found", scan.found)
                           .Flag("number", scan.isNumber)
                           .Number("line", scan.where.line)
                           .Number("column", scan.where.column)
                           .Number("length", static_cast<long long>(scan.length))
                           .Number("value", scan.value)
                           .Json());
    }
    records.Add(file.relative.c_str(), Array(fields));
  }
  return records.Json();
}

std::string CheckJson(const std::string& folder) {
  Report report;
  WorldFacts facts;
  std::string err;
  InsideFolder inside(folder);
  // The world is loaded as "." because the working directory is already its folder. The test for
  // having entered comes first, so nothing is loaded from some other directory when entering
  // failed.
  if (!inside.Entered() || !LoadWorld({"."}, facts, report, err)) {
    return Object().Text("failure", "cannot enter the world's folder: " + inside.Why()).Json();
  }
  WorldReach walked;
  // `walked` is used only when this answers true; otherwise the reach is sent as null.
  const bool canWalk = CheckWorldRules(facts, report, &walked);
  const bool heroRead =
      facts.FieldRead(HeroFile(), kHeroXField) && facts.FieldRead(HeroFile(), kHeroYField);
  // The hero's, bosses' and gate's places are read from the game's own globals, so the whole
  // answer has to be built before the reset below.
  const std::string json =
      Object()
          .Number("errors", report.Errors())
          .Number("warnings", report.Warnings())
          .Text("summary",
                report.Summary("the world").substr(0, report.Summary("the world").size() - 1))
          .Add("items", ItemsJson(report))
          .Add("reach", canWalk ? ReachJson(walked.plain) : "null")
          .Add("hero", heroRead ? PlaceJson(kStartArea, gHero.x, gHero.y) : "null")
          .Add("queen", BossJson(facts, kQueenFields, gQueenPlacement))
          .Add("king", BossJson(facts, kKingFields, gKingPlacement))
          .Add("gate", BossJson(facts, kGateFields, gGatePlacement))
          .Add("enemies", EnemiesJson(facts))
          .Add("records", RecordsJson(facts))
          .Json();
  ResetGameState();
  return json;
}

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------

// Each record file's fields as its loader scans them, read from a file of
// one word and zeros in a folder of the module's own: the loaders' field
// sizes and ranges, which no world changes.
std::string FieldsJson() {
  const fs::path scratch = fs::temp_directory_path() / "kingsgate-fields";
  std::error_code ec;
  // Clears what an earlier call left, so the loaders see only the files written here.
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch, ec);
  // LoadHeroStatus takes no path and the other loaders get relative ones, so the scratch folder
  // has to be the working directory for them to find these files.
  InsideFolder inside(scratch.string());
  Object fields;
  for (const WorldFile& file : WorldFiles()) {
    if (file.kind == WorldFileKind::kArea) continue;
    const std::vector<std::string>& names = FieldNames(file.kind);
    std::string text;
    // The general shape is a word followed by a zero for each further name. The two kinds below
    // replace it, as an enemy file has a second word in third place and the map info file has
    // numbers alone.
    for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "x" : " 0");
    if (file.kind == WorldFileKind::kEnemy) text = "x 0 x 0 0 0 0 0 0 0 0 0";
    if (file.kind == WorldFileKind::kMapInfo) text = "0 0 0 0 0 0 0 0 0";
    fs::create_directories(fs::path(file.relative).parent_path(), ec);
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before a loader opens it.
    std::ofstream(file.relative, std::ios::binary) << text << "\n";
    DataScanLog log = {};
    // The loaders fill the game's real hero, enemy and ability records with these dummy values,
    // which is why the state is reset before returning.
    switch (file.kind) {
      case WorldFileKind::kMapInfo:
        LoadMapInfo(file.relative.c_str(), &log);
        break;
      case WorldFileKind::kHero:
        LoadHeroStatus(&log);
        break;
      case WorldFileKind::kEnemy:
        LoadEnemyFile(gEnemyTemplates[file.index], file.relative.c_str(), &log);
        break;
      case WorldFileKind::kAbility:
        LoadAbilityFile(gAbilities[file.index], file.relative.c_str(), &log);
        break;
      case WorldFileKind::kArea:
      case WorldFileKind::kPlacements:
        break;
    }
    std::vector<std::string> list;
    for (int i = 0; i < log.count && i < static_cast<int>(names.size()); ++i) {
      const DataScan& scan = log.scans[i];
      list.push_back(Object()
                         .Text("name", names[i])
                         .Flag("number", scan.isNumber)
                         .Number("size", static_cast<long long>(scan.fieldSize))
                         .Number("least", scan.least)
                         .Number("most", scan.most)
                         .Json());
    }
    fields.Add(file.relative.c_str(), Array(list));
  }
  ResetGameState();
  return fields.Json();
}

// Writes `files` below `target`, making it and its folders, as the build
// writes a world (no link on the way followed); answers how many.
int WriteFiles(const std::string& target, const std::vector<BuiltFile>& files) {
  BelowRefusal refusal;
  const HeldFolder folder(OpenFolderForWriting(target.c_str(), true, refusal));
  // No folder means no files, reported as 0; the refusal's reason stays here and is not passed on.
  if (!folder.IsOpen()) return 0;
  int written = 0;
  for (const BuiltFile& file : files) {
    // A file that cannot be written is left out of the count and the rest are still tried, so a
    // result below the number of files tells the caller that some are absent.
    if (WriteFileBelow(folder.Get(), file.relative.c_str(), file.bytes.data(), file.bytes.size(),
                       refusal)) {
      ++written;
    }
  }
  return written;
}

// The game's loaders end the run on a map file that vanishes between the
// tool's look and their read; while an entry runs, the tool's device then
// ends it with the reason rather than waiting on a clock that never moves.
// The page has no other device: the silent default comes back after.
class ToolDeviceInUse {
 public:
  ToolDeviceInUse() { InstallConsoleDevice(&device_); }
  // The default device is put back, not whichever was installed before, so these objects must not
  // be nested.
  ~ToolDeviceInUse() { InstallConsoleDevice(nullptr); }
  // A copy's destructor would take the device away while the first object still needed it.
  ToolDeviceInUse(const ToolDeviceInUse&) = delete;
  ToolDeviceInUse& operator=(const ToolDeviceInUse&) = delete;

 private:
  ToolDevice device_;
};

}  // namespace

const char* WorldPageCheck(const char* folder) {
  // Declared before anything else in the entry, so it is destroyed last and the device stays in
  // place for all the work.
  const ToolDeviceInUse device;
  return Answer(CheckJson(folder));
}

const char* WorldPageFields() {
  const ToolDeviceInUse device;
  return Answer(FieldsJson());
}

const char* WorldPageBuild(const char* source, const char* target) {
  const ToolDeviceInUse device;
  Report report;
  std::vector<BuiltFile> built;
  if (!BuildSources(source, report, built)) {
    // A count of -1 marks sources that did not build, with nothing written; 0 or more is the
    // number of files written.
    return Answer(Object()
                      .Number("built", -1)
                      .Text("report", report.Lines())
                      .Number("errors", report.Errors())
                      .Json());
  }
  const int written = WriteFiles(target, built);
  ShownFolders shown = {target, source, {}};
  // Naming the built files lets the check show their problems in the sources instead of in the
  // target folder.
  for (const BuiltFile& file : built) shown.fromSource.insert(file.relative);
  std::string out;
  std::string err;
  // The check reads the world from the target, so it has to follow the writing. It adds to the
  // report the build already used, and the error count below is taken after both.
  RunCheck(shown, false, report, out, err);
  return Answer(Object()
                    .Number("built", written)
                    .Text("report", out + err)
                    .Number("errors", report.Errors())
                    .Json());
}

const char* WorldPageExport(const char* folder, const char* target) {
  Report report;
  std::vector<BuiltFile> sources;
  ExportSources(folder, report, sources);
  return Answer(Object()
                    .Number("written", WriteFiles(target, sources))
                    .Text("report", report.Lines())
                    .Json());
}

const char* WorldPageBalance(const char* folder, int battles) {
  const ToolDeviceInUse device;
  BalanceOptions options;
  // A count outside 1 to kMostBalanceBattles, such as 0 or a negative one, falls back to the
  // option's default rather than to the nearest limit.
  options.battles = battles > 0 && battles <= kMostBalanceBattles ? battles : options.battles;
  std::string out;
  std::string err;
  const int status = RunBalance(folder, options, out, err);
  ResetGameState();
  return Answer(Object().Number("status", status).Text("text", out + err).Json());
}

const uint16_t* WorldPageGlyphs() {
  // The index is the Shift_JIS code and the value its Unicode code point. Being static, the table
  // starts as zeros, so codes that are never filled in, such as a lead byte alone, read as 0,
  // meaning no character.
  static uint16_t glyphs[256 * 256];
  static bool made = false;
  if (made) return glyphs;
  made = true;
  const auto convert = [](const char* bytes, size_t length) -> uint16_t {
    char utf8[kMaxUtf8Bytes];
    size_t used = 0;
    const size_t n = ConvertShiftJisToUtf8(bytes, length, utf8, sizeof utf8, &used);
    // A conversion that did not use up all the bytes means the code is not one whole character.
    if (used != length || n == 0) return 0;
    const uint32_t cp =
        n == 1 ? static_cast<uint8_t>(utf8[0])
               : DecodeUtf8(reinterpret_cast<const uint8_t*>(utf8), static_cast<int>(n));
    // An entry has 16 bits, so a code point above 0xFFFF is given as 0 rather than cut to a
    // different character.
    return cp <= 0xFFFF ? static_cast<uint16_t>(cp) : 0;
  };
  for (int lead = 0; lead < 256; ++lead) {
    if (!IsShiftJisLead(static_cast<uint8_t>(lead))) {
      const char single = static_cast<char>(lead);
      glyphs[lead] = convert(&single, 1);
      continue;
    }
    for (int trail = 0; trail < 256; ++trail) {
      if (!IsShiftJisTrail(static_cast<uint8_t>(trail))) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      // For example, lead 0x82 and trail 0xA0 fill entry 130 * 256 + 160 = 33440 with 0x3042, the
      // hiragana a.
      glyphs[lead * 256 + trail] = convert(pair, 2);
    }
  }
  return glyphs;
}

int WorldPageEncode(uint32_t codePoint) {
  char utf8[kMaxUtf8Bytes] = {};
  const int length = EncodeUtf8(codePoint, utf8);
  if (length == 0) return 0;
  char code[2];
  size_t used = 0;
  const size_t n =
      ConvertUtf8ToShiftJis(utf8, static_cast<size_t>(length), code, sizeof code, &used);
  // Unless the whole UTF-8 sequence was taken, the character has no Shift_JIS code, and 0 says so.
  if (used != static_cast<size_t>(length)) return 0;
  if (n == 1) return static_cast<uint8_t>(code[0]);
  // The result is numbered like the glyph table's index, so 0x3042 gives 33440 again. The casts
  // keep bytes from 0x80 up from counting as negative.
  return static_cast<uint8_t>(code[0]) * 256 + static_cast<uint8_t>(code[1]);
}
