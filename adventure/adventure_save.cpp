// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The save's place, its text both ways, and the file operations around it.
#include "adventure/adventure_save.h"

#include <cstdio>
#include <cstring>

#include "adventure/battle_rules.h"
#include "console/shift_jis.h"
#include "console/shown_text.h"
#include "exploration/hero_movement.h"
#include "world/world_grid.h"

namespace {

// Turns a run into lines of text and back, and keeps that text in a file named after the world's
// folder. FindSavePlace works out the paths first, from the folder SetSaveFolder may have named,
// and loading and saving use the SavePlace it fills. SaveRun forms the text with WriteRunText and
// writes it through WriteStateFile. LoadRun fetches the bytes with ReadSmallFile and hands them to
// ReadRunText, which checks the format line and then each field line through ReadField. The first
// fault stops the reading and is noted in a SaveRefusal, which FormRefusalNote puts into words.
constexpr char kFirstLine[] = "kingsgate-adventure-save";
constexpr char kSavesBelowState[] = "/kingsgate";
constexpr char kSaveExtension[] = ".save";
constexpr char kBestExtension[] = ".best";
constexpr char kAsideMark[] = ".refused-";
constexpr int kAsideAttempts = 99;
// The part of a world's folder name its save's name keeps.
constexpr size_t kNameCharacters = 32;

// ---------------------------------------------------------------------------
// The place
// ---------------------------------------------------------------------------

// FNV-1a over the path: two folders give two names.
uint64_t PathHash(const char* path) {
  // The standard 64-bit start value and prime. The hash is part of the file's name, so a change to
  // either, or to the order of the two steps, would leave existing saves under names that are no
  // longer looked for.
  uint64_t hash = 14695981039346656037ull;
  for (const char* c = path; *c != '\0'; ++c) {
    // The cast keeps bytes above 0x7f from being sign-extended, which would give another hash
    // where char is signed.
    hash ^= static_cast<uint8_t>(*c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The last part of the world's folder, with what a file name should not hold
// turned into '_', so a player can tell the saves apart.
void ReadableName(const char* world, char (&name)[kNameCharacters + 1]) {
  const char* last = world;
  for (const char* c = world; *c != '\0'; ++c) {
    // A separator at the very end starts no new part: "/games/isle/" still gives "isle".
    if ((*c == '/' || *c == '\\') && c[1] != '\0') last = c + 1;
  }
  size_t n = 0;
  for (const char* c = last; *c != '\0' && *c != '/' && *c != '\\' && n < kNameCharacters; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                       (*c >= '0' && *c <= '9') || *c == '-' || *c == '_';
    name[n++] = plain ? *c : '_';
  }
  // Nothing is left of a path such as "/", and the file's name still needs a readable part.
  if (n == 0) {
    std::snprintf(name, sizeof name, "world");
    return;
  }
  name[n] = '\0';
}

// snprintf answers the length the whole text needs, without its terminator, so a result equal to
// `size` has already lost its last character. Negative means an error.
bool Fits(int written, size_t size) { return written > 0 && static_cast<size_t>(written) < size; }

// The folder SetSaveFolder names, or empty.
char gSaveFolder[kSavePathSize];

// ---------------------------------------------------------------------------
// Reading the text
// ---------------------------------------------------------------------------

struct Reader {
  // The text is counted by `length` and needs no terminator. `next` is the offset of the first
  // byte not yet read; `line` is the number of the line last read, 0 before the first.
  const char* text;
  size_t length;
  size_t next;
  int line;
  SaveRefusal* refusal;
};

// Answers false so that a caller can refuse and return in one statement; in ReadFormat the same
// false becomes format 0. A detail too long for its field is cut.
bool Refuse(SaveRefusal& refusal, SaveProblem problem, int line, const char* detail) {
  refusal.problem = problem;
  refusal.line = line;
  std::snprintf(refusal.detail, sizeof refusal.detail, "%s", detail);
  return false;
}

// The next line without its line break (LF, or CR LF); false at the end.
bool NextLine(Reader& reader, const char*& start, size_t& length) {
  if (reader.next >= reader.length) return false;
  start = reader.text + reader.next;
  const void* lineFeed = std::memchr(start, '\n', reader.length - reader.next);
  // A last line without a line break counts as a line too, and runs to the end of the text.
  length = lineFeed != nullptr ? static_cast<size_t>(static_cast<const char*>(lineFeed) - start)
                               : reader.length - reader.next;
  // Advances by the length before the CR is dropped: "gate shut" with CR LF has length 10 here,
  // moves `next` on by 11 and is answered as 9 characters.
  reader.next += length + (lineFeed != nullptr ? 1 : 0);
  if (length > 0 && start[length - 1] == '\r') --length;
  ++reader.line;
  return true;
}

// Decimal digits, at most `most`; advances past them. No sign, no blank.
bool ReadNumber(const char*& at, const char* end, uint64_t most, uint64_t& value) {
  // Ten digits hold 4294967295, the largest number a save takes, and cannot overflow 64 bits.
  // Leading zeros count as digits too, so a number padded to eleven is refused.
  constexpr int kMostDigits = 10;
  int digits = 0;
  value = 0;
  while (at < end && *at >= '0' && *at <= '9') {
    if (++digits > kMostDigits) return false;
    value = value * 10 + static_cast<uint64_t>(*at++ - '0');
  }
  // An empty value, or one that starts with anything but a digit, has no digits and is refused
  // here. What follows the digits is left for the caller to check.
  return digits > 0 && value <= most;
}

// `count` numbers separated by single blanks, each in least..most, filling the
// whole value.
bool ReadNumbers(const char* at, const char* end, int count, uint64_t least, uint64_t most,
                 uint64_t* values) {
  // `values` must have room for `count` numbers. A second blank in a row is refused because
  // ReadNumber finds no digit at it, and a trailing blank or an extra number because `at` has not
  // reached the end.
  for (int i = 0; i < count; ++i) {
    if (i > 0 && (at >= end || *at++ != ' ')) return false;
    if (!ReadNumber(at, end, most, values[i]) || values[i] < least) return false;
  }
  return at == end;
}

// A hero's name as the hero file allows it: 1 to 15 bytes of whole Shift_JIS
// characters, no blank and no control byte.
bool ReadName(const char* at, size_t length, char (&name)[kHeroNameSize]) {
  // The size includes the terminator, so a name must be shorter than the array.
  if (length == 0 || length >= sizeof name) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(at);
  for (size_t i = 0; i < length; ++i) {
    // A whole pair is passed over in one go, so its second byte is not tested as a character of
    // its own. A lead byte without its second half fails the next test.
    if (IsShiftJisPairAt(bytes, length, i)) {
      ++i;
    } else if (IsShiftJisLead(bytes[i]) || bytes[i] <= ' ' || bytes[i] == 0x7f) {
      return false;
    }
  }
  std::memcpy(name, at, length);
  name[length] = '\0';
  return true;
}

// One of two words, for a yes-or-no field.
bool ReadWord(const char* at, size_t length, const char* yes, const char* no, bool& value) {
  // The value is a stretch of a line without a terminator, so length and bytes are both compared;
  // a mere beginning of a word does not match.
  const auto is = [&](const char* word) {
    return std::strlen(word) == length && std::memcmp(at, word, length) == 0;
  };
  if (is(yes)) {
    value = true;
    return true;
  }
  if (is(no)) {
    value = false;
    return true;
  }
  return false;
}

// The values index kFieldNames, kFieldForms and the lines seen in ReadRunText, so all must keep
// one order. The fields of format 1 have to stay together at the front, as that format is read by
// cutting the list short at kSeed.
enum Field {
  kWorld,
  kName,
  kStats,
  kNext,
  kExp,
  kLevel,
  kMisc,
  kArea,
  kPlace,
  kQueen,
  kKing,
  kGate,
  // From format 2 on.
  kSeed,
  kDifficulty,
  kChase,
  kFoes,
  kBeaten,
  kHerbsTaken,
  kHerbs,
  kChance,
  kTime,
  kWon,
  kFled,
  kHerbsUsed,
  kDefeats,
  kFieldCount
};
// The twelve fields from kWorld to kGate; a save of format 1 has these and no others.
constexpr int kFirstFormatFields = kSeed;
constexpr const char* kFieldNames[kFieldCount] = {
    "world", "name",  "stats",      "next-level",  "exp",   "level",  "misc",
    "area",  "place", "queen",      "king",        "gate",  "seed",   "difficulty",
    "chase", "foes",  "beaten",     "herbs-taken", "herbs", "chance", "time",
    "won",   "fled",  "herbs-used", "defeats"};
// In the order of ChaseMode, whose value is the index both when writing and when reading. A
// changed word would make saves that hold the old one refused.
constexpr const char* kChaseNames[kChaseModeCount] = {"time", "turns"};

// What each field takes, in the words of a refusal.
constexpr const char* kFieldForms[kFieldCount] = {
    "this world's folder",
    "1 to 15 bytes of Shift_JIS, no blank",
    "six numbers, the first 1-65535, the others 0-65535",
    "a number 0-4294967295",
    "a number 0-4294967295",
    "a number 1-99",
    "ten numbers 0-65535",
    "a number 1-9",
    "two numbers, x 0-58 and y 0-19",
    "standing or fallen",
    "standing or fallen",
    "shut or open",
    "a number 0-4294967295",
    "easy, normal or hard",
    "time or turns",
    "stay or return",
    "a number 0-4294967295",
    "a number 0-4294967295",
    "a number 0-3",
    "a number 0-4294967295",
    "a number 0-4294967295",
    "a number 0-65535",
    "a number 0-65535",
    "a number 0-65535",
    "a number 0-65535",
};

// One of a list of words; answers its index, or -1.
int WordIndex(const char* at, size_t length, const char* const* words, int count) {
  for (int i = 0; i < count; ++i) {
    if (std::strlen(words[i]) == length && std::memcmp(at, words[i], length) == 0) return i;
  }
  return -1;
}

// One number within least..most.
bool ReadOne(const char* at, const char* end, uint64_t most, uint64_t& value) {
  return ReadNumbers(at, end, 1, 0, most, &value);
}

bool ReadShort(const char* at, const char* end, uint16_t& value) {
  uint64_t v;
  if (!ReadOne(at, end, UINT16_MAX, v)) return false;
  value = static_cast<uint16_t>(v);
  return true;
}

bool ReadLong(const char* at, const char* end, uint32_t& value) {
  uint64_t v;
  if (!ReadOne(at, end, UINT32_MAX, v)) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

// Reads one field's value, the `length` bytes at `at`, into its part of the run, and answers false
// when it is not in the form kFieldForms describes. The run may be changed even then, so it is of
// use only after every field has been accepted.
bool ReadField(int field, const char* at, size_t length, const char* world, RunRecord& run) {
  const char* end = at + length;
  // Sized for the longest list, the ten misc numbers; the six stats and the shorter fields use its
  // front.
  uint64_t v[kHeroMiscCount];
  HeroRecord& hero = run.hero;
  switch (field) {
    case kWorld:
      // The world is only compared, not stored: a save belongs to the folder whose path it holds,
      // byte for byte.
      return std::strlen(world) == length && std::memcmp(at, world, length) == 0;
    case kName:
      return ReadName(at, length, hero.name);
    case kStats:
      // The maximum hit points are the one stat that may not be 0; the range check lets 0 through
      // for all six, so it is tested apart.
      if (!ReadNumbers(at, end, kStatCount, 0, UINT16_MAX, v) || v[kStatMaxHp] == 0) return false;
      for (int i = 0; i < kStatCount; ++i) hero.stats[i] = static_cast<uint16_t>(v[i]);
      return true;
    case kNext:
    case kExp:
      if (!ReadNumbers(at, end, 1, 0, UINT32_MAX, v)) return false;
      (field == kNext ? hero.nextLevelExp : hero.exp) = static_cast<uint32_t>(v[0]);
      return true;
    case kLevel:
      if (!ReadNumbers(at, end, 1, 1, kMaxLevel, v)) return false;
      hero.level = static_cast<uint16_t>(v[0]);
      return true;
    case kMisc:
      if (!ReadNumbers(at, end, kHeroMiscCount, 0, UINT16_MAX, v)) return false;
      for (int i = 0; i < kHeroMiscCount; ++i) hero.misc[i] = static_cast<uint16_t>(v[i]);
      return true;
    case kArea:
      if (!ReadNumbers(at, end, 1, 1, kAreaCount, v)) return false;
      hero.area = static_cast<uint16_t>(v[0]);
      return true;
    case kPlace:
      // Both numbers are read against the limit of x, then y against its own smaller one: "58 20"
      // passes the first test and is refused by the second.
      if (!ReadNumbers(at, end, 2, 0, kLastHeroX, v) || v[1] >= kAreaHeight) return false;
      hero.x = static_cast<uint16_t>(v[0]);
      hero.y = static_cast<uint16_t>(v[1]);
      return true;
    case kQueen:
      return ReadWord(at, length, "fallen", "standing", run.queenFallen);
    case kKing:
      return ReadWord(at, length, "fallen", "standing", run.kingFallen);
    case kGate:
      return ReadWord(at, length, "open", "shut", run.gateOpen);
    case kSeed:
      return ReadLong(at, end, run.settings.seed);
    case kDifficulty: {
      // The words come from the table WriteRunText writes from, so both directions agree.
      const char* names[kDifficultyCount];
      for (int i = 0; i < kDifficultyCount; ++i) names[i] = kDifficulties[i].name;
      const int index = WordIndex(at, length, names, kDifficultyCount);
      run.settings.difficulty = static_cast<Difficulty>(index);
      return index >= 0;
    }
    case kChase: {
      const int index = WordIndex(at, length, kChaseNames, kChaseModeCount);
      run.settings.chase = static_cast<ChaseMode>(index);
      return index >= 0;
    }
    case kFoes:
      return ReadWord(at, length, "return", "stay", run.settings.foesComeBack);
    case kBeaten:
      return ReadLong(at, end, run.beaten);
    case kHerbsTaken:
      return ReadLong(at, end, run.herbsTaken);
    case kHerbs:
      // The limit is the one that walking keeps, so a loaded hero carries no more herbs than he
      // could have picked up.
      if (!ReadNumbers(at, end, 1, 0, kMostHerbsCarried, v)) return false;
      run.herbs = static_cast<int16_t>(v[0]);
      return true;
    case kChance:
      return ReadLong(at, end, run.chance);
    case kTime:
      return ReadLong(at, end, run.tally.seconds);
    case kWon:
      return ReadShort(at, end, run.tally.won);
    case kFled:
      return ReadShort(at, end, run.tally.fled);
    case kHerbsUsed:
      return ReadShort(at, end, run.tally.herbsUsed);
    case kDefeats:
      return ReadShort(at, end, run.tally.defeats);
    default:
      return false;
  }
}

// The first line: the format's name and number, which it answers (0 when it
// is no save this version reads).
int ReadFormat(Reader& reader) {
  const char* line;
  size_t length;
  SaveRefusal& refusal = *reader.refusal;
  if (!NextLine(reader, line, length)) return Refuse(refusal, SaveProblem::Empty, 0, "empty");

  const size_t nameLength = sizeof kFirstLine - 1;
  // The length is tested first, so that the name and the blank after it are within the line when
  // they are compared. At least one character must follow the blank.
  if (length <= nameLength + 1 || std::memcmp(line, kFirstLine, nameLength) != 0 ||
      line[nameLength] != ' ') {
    return Refuse(refusal, SaveProblem::NotASave, 1, "not an adventure save");
  }
  const char* at = line + nameLength + 1;
  uint64_t format;
  // The number must end the line: "2" is a format, "2 " and "2x" are not.
  if (!ReadNumber(at, line + length, UINT32_MAX, format) || at != line + length) {
    return Refuse(refusal, SaveProblem::NotASave, 1, "not an adventure save");
  }
  // A number above kSaveFormat is told apart from 0, so that a save from a newer version is not
  // reported as some other file.
  if (format < 1 || format > kSaveFormat) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "format %llu; this version reads formats 1 to %d",
                  static_cast<unsigned long long>(format), kSaveFormat);
    return Refuse(refusal, format > kSaveFormat ? SaveProblem::NewerFormat : SaveProblem::NotASave,
                  1, detail);
  }
  return static_cast<int>(format);
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

void SetSaveFolder(const char* folder) {
  // Null or an empty name brings back the user's state folder as the place for saves.
  std::snprintf(gSaveFolder, sizeof gSaveFolder, "%s", folder != nullptr ? folder : "");
}

// Leaves `known` false on every path that does not end with all names whole; the functions that
// touch files look at it before they use the paths.
void FindSavePlace(SavePlace& place) {
  place = SavePlace{};
  char state[kSavePathSize];
  // The world's path is written as one line of the save, so a line break in it would split that
  // line and the save could not be read back.
  if (!WorkingFolder(place.world, sizeof place.world) ||
      std::strpbrk(place.world, "\r\n") != nullptr) {
    return;
  }
  // A folder that was set is used as it is; only the user's state folder gets "/kingsgate" added.
  // A path cut short would name another place, hence Fits around each.
  const bool folderKnown =
      gSaveFolder[0] != '\0'
          ? Fits(std::snprintf(place.folder, sizeof place.folder, "%s", gSaveFolder),
                 sizeof place.folder)
          : UserStateFolder(state, sizeof state) &&
                Fits(std::snprintf(place.folder, sizeof place.folder, "%s%s", state,
                                   kSavesBelowState),
                     sizeof place.folder);
  char name[kNameCharacters + 1];
  ReadableName(place.world, name);
  const auto hash = static_cast<unsigned long long>(PathHash(place.world));
  // The save and the best runs share one name but for the extension. A world in "/games/old isle"
  // gives "old_isle-", the hash as 16 hexadecimal digits with leading zeros, and ".save".
  place.known = folderKnown &&
                Fits(std::snprintf(place.file, sizeof place.file, "%s/%s-%016llx%s", place.folder,
                                   name, hash, kSaveExtension),
                     sizeof place.file) &&
                Fits(std::snprintf(place.best, sizeof place.best, "%s/%s-%016llx%s", place.folder,
                                   name, hash, kBestExtension),
                     sizeof place.best);
}

// Writes every field of the newest format, with the words kFieldNames has and ReadField takes; a
// field added or renamed must change in all three. The 32-bit values are cast because %lu expects
// unsigned long, whose size differs between platforms.
size_t WriteRunText(const RunRecord& run, const char* world, char* out, size_t size) {
  const HeroRecord& h = run.hero;
  const RunTally& t = run.tally;
  const int written = std::snprintf(
      out, size,
      "%s %d\nworld %s\nname %s\nstats %u %u %u %u %u %u\nnext-level %lu\nexp %lu\nlevel %u\n"
      "misc %u %u %u %u %u %u %u %u %u %u\narea %u\nplace %u %u\nqueen %s\nking %s\ngate %s\n"
      "seed %lu\ndifficulty %s\nchase %s\nfoes %s\nbeaten %lu\nherbs-taken %lu\nherbs %d\n"
      "chance %lu\n"
      "time %lu\nwon %u\nfled %u\nherbs-used %u\ndefeats %u\n",
      kFirstLine, kSaveFormat, world, h.name, h.stats[0], h.stats[1], h.stats[2], h.stats[3],
      h.stats[4], h.stats[5], static_cast<unsigned long>(h.nextLevelExp),
      static_cast<unsigned long>(h.exp), h.level, h.misc[0], h.misc[1], h.misc[2], h.misc[3],
      h.misc[4], h.misc[5], h.misc[6], h.misc[7], h.misc[8], h.misc[9], h.area, h.x, h.y,
      run.queenFallen ? "fallen" : "standing", run.kingFallen ? "fallen" : "standing",
      run.gateOpen ? "open" : "shut", static_cast<unsigned long>(run.settings.seed),
      kDifficulties[static_cast<int>(run.settings.difficulty)].name,
      kChaseNames[static_cast<int>(run.settings.chase)],
      run.settings.foesComeBack ? "return" : "stay", static_cast<unsigned long>(run.beaten),
      static_cast<unsigned long>(run.herbsTaken), run.herbs, static_cast<unsigned long>(run.chance),
      static_cast<unsigned long>(t.seconds), t.won, t.fled, t.herbsUsed, t.defeats);
  // 0 stands for a text that did not fit, which must not be saved; otherwise the length, without
  // the terminator.
  return Fits(written, size) ? static_cast<size_t>(written) : 0;
}

// Takes the fields in whatever order they come, each exactly once, and checks for missing ones
// after the last line. On false, `refusal` tells the first fault met and the run is only partly
// filled.
bool ReadRunText(const char* text, size_t length, const char* world, RunRecord& run,
                 SaveRefusal& refusal) {
  refusal = SaveRefusal{};
  run = RunRecord{};
  Reader reader{text, length, 0, 0, &refusal};
  const int format = ReadFormat(reader);
  if (format == 0) return false;
  // Only this many names are searched, so "seed" in a save of format 1 is an unknown field, and
  // its absence is no fault.
  const int fieldCount = format == 1 ? kFirstFormatFields : kFieldCount;
  // The line each field was read on. Lines count from 1, so 0 means not seen.
  int seenOn[kFieldCount] = {};
  const char* line;
  size_t lineLength;
  while (NextLine(reader, line, lineLength)) {
    if (lineLength == 0) continue;
    const void* blank = std::memchr(line, ' ', lineLength);
    const size_t keyLength =
        blank != nullptr ? static_cast<size_t>(static_cast<const char*>(blank) - line) : lineLength;
    int field = 0;
    // Both length and bytes must match, so "herbs" is not taken for "herbs-taken" or the other way
    // round. With no match `field` ends at fieldCount.
    while (field < fieldCount && (std::strlen(kFieldNames[field]) != keyLength ||
                                  std::memcmp(line, kFieldNames[field], keyLength) != 0)) {
      ++field;
    }
    char detail[sizeof refusal.detail];
    if (field == fieldCount) {
      // The name as the file has it, which a terminal must not act on.
      constexpr char kNoField[] = "no field '%s'";
      // The message without its "%s" takes 11 characters; sizeof counts the two of "%s" and the
      // terminator as well, hence the 3 taken off. What remains of `detail` is just enough for the
      // key and one terminator.
      char key[sizeof detail - (sizeof kNoField - 3)];
      ShowText(line, keyLength, key, sizeof key);
      std::snprintf(detail, sizeof detail, kNoField, key);
      return Refuse(refusal, SaveProblem::UnknownField, reader.line, detail);
    }
    if (seenOn[field] != 0) {
      std::snprintf(detail, sizeof detail, "'%s' given twice", kFieldNames[field]);
      return Refuse(refusal, SaveProblem::BadField, reader.line, detail);
    }
    seenOn[field] = reader.line;
    // Only the first blank splits the line, so a world's path may hold blanks of its own. A key
    // that stands alone has an empty value, which the readers of numbers, words and names refuse.
    const size_t valueStart = blank != nullptr ? keyLength + 1 : lineLength;
    if (!ReadField(field, line + valueStart, lineLength - valueStart, world, run)) {
      std::snprintf(detail, sizeof detail, "'%s' is not %s", kFieldNames[field],
                    kFieldForms[field]);
      return Refuse(refusal, field == kWorld ? SaveProblem::OtherWorld : SaveProblem::BadField,
                    reader.line, detail);
    }
  }
  for (int field = 0; field < fieldCount; ++field) {
    if (seenOn[field] != 0) continue;
    char detail[sizeof refusal.detail];
    std::snprintf(detail, sizeof detail, "no '%s': the file is cut short", kFieldNames[field]);
    return Refuse(refusal, SaveProblem::MissingField, 0, detail);
  }
  // A run of the first format: as its rules were then.
  if (format == 1) run.settings = RunSettings{0, Difficulty::Normal, ChaseMode::Time, true};
  return true;
}

// `text` must have room for size + 1 bytes and gets no terminator. Loaded means only that the
// bytes were read: a `length` of size + 1 tells of a file that is too long, and the caller has to
// check for it.
SaveLoad ReadSmallFile(const char* path, char* text, size_t size, size_t& length,
                       SaveRefusal& refusal) {
  length = 0;
  char reason[kFileErrorSize];
  const FileHandle file = OpenFileForReading(path, reason);
  if (file == kNoFile) {
    // A file that is not there is the ordinary case of a world without a save, so it is kept apart
    // from one that exists but cannot be opened.
    if (std::strcmp(reason, kNoSuchFile) == 0) return SaveLoad::None;
    Refuse(refusal, SaveProblem::Unreadable, 0, reason);
    return SaveLoad::Refused;
  }
  // One byte more than the file may have, to tell a file that is too long.
  bool failed = false;
  // A read may bring less than was asked for, so it is repeated until the end of the file (0), an
  // error (below 0) or a full buffer.
  while (length < size + 1) {
    const ptrdiff_t got = ReadFromFile(file, text + length, size + 1 - length);
    if (got <= 0) {
      failed = got < 0;
      break;
    }
    length += static_cast<size_t>(got);
  }
  // Closed before the error is looked at, so that both ways out leave no open file.
  CloseFileForReading(file);
  if (failed) {
    Refuse(refusal, SaveProblem::Unreadable, 0, "a read error");
    return SaveLoad::Refused;
  }
  return SaveLoad::Loaded;
}

// None means there is nothing to load, also when no place for saves is known; Refused means a file
// is there but is not usable, with the reason in `refusal`. The run is to be used only after
// Loaded.
SaveLoad LoadRun(const SavePlace& place, RunRecord& run, SaveRefusal& refusal) {
  refusal = SaveRefusal{};
  if (!place.known) return SaveLoad::None;
  // The extra byte is the one ReadSmallFile reads beyond the limit.
  char text[kSaveTextSize + 1];
  size_t length = 0;
  const SaveLoad read = ReadSmallFile(place.file, text, kSaveTextSize, length, refusal);
  if (read != SaveLoad::Loaded) return read;
  if (length > kSaveTextSize) {
    Refuse(refusal, SaveProblem::TooLong, 0, "longer than any save");
  } else if (ReadRunText(text, length, place.world, run, refusal)) {
    return SaveLoad::Loaded;
  }
  return SaveLoad::Refused;
}

// `aside` is the name the refused save was moved to, or null when it could not be moved, which
// changes the end of the message. Answers the number of characters in `out` without the
// terminator, also when the note was cut.
size_t FormRefusalNote(const SaveRefusal& refusal, const char* file, const char* aside, char* out,
                       size_t size) {
  // Each byte can grow to kEscapedByteSize characters when shown, so the buffers are sized for
  // names made up wholly of such bytes.
  char shownFile[kSavePathSize * kEscapedByteSize];
  char shownDetail[sizeof refusal.detail * kEscapedByteSize];
  char shownAside[kSavePathSize * kEscapedByteSize];
  ShowText(file, std::strlen(file), shownFile, sizeof shownFile);
  ShowText(refusal.detail, strnlen(refusal.detail, sizeof refusal.detail), shownDetail,
           sizeof shownDetail);
  char line[24] = "";
  if (refusal.line > 0) std::snprintf(line, sizeof line, "line %d: ", refusal.line);
  int written;
  if (aside != nullptr) {
    ShowText(aside, std::strlen(aside), shownAside, sizeof shownAside);
    written = std::snprintf(out, size, "kingsgate: %s: %s%s; set aside as %s\n", shownFile, line,
                            shownDetail, shownAside);
  } else {
    written = std::snprintf(out, size,
                            "kingsgate: %s: %s%s; it cannot be set aside, so nothing was saved\n",
                            shownFile, line, shownDetail);
  }
  if (written < 0 || size == 0) return 0;
  // snprintf answers the uncut length: with a size of 80 and a note of 95, 79 characters are in
  // `out`.
  return static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1;
}

// An empty `file` leaves the path out of the note, as happens when no place for saves was found.
// The result is counted as in FormRefusalNote.
size_t FormSaveFailureNote(const char* file, const char* reason, char* out, size_t size) {
  char shownFile[kSavePathSize * kEscapedByteSize];
  char shownReason[kFileErrorSize * kEscapedByteSize];
  ShowText(file, std::strlen(file), shownFile, sizeof shownFile);
  ShowText(reason, strnlen(reason, kFileErrorSize), shownReason, sizeof shownReason);
  const int written =
      file[0] != '\0'
          ? std::snprintf(out, size, "kingsgate: %s: could not save: %s\n", shownFile, shownReason)
          : std::snprintf(out, size, "kingsgate: could not save: %s\n", shownReason);
  if (written < 0 || size == 0) return 0;
  return static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1;
}

// `file` is a path inside place.folder, such as place.file or place.best. On false `reason` says
// why.
bool WriteStateFile(const SavePlace& place, const char* file, const char* text, size_t length,
                    char (&reason)[kFileErrorSize]) {
  if (!place.known) {
    std::snprintf(reason, sizeof reason, "no folder for saves is known");
    return false;
  }
  // The folder comes first, since a file cannot be created in one that does not exist yet.
  if (!MakeFolders(place.folder, reason)) return false;
  return WriteFileAtomically(file, text, length, reason);
}

bool SaveRun(const SavePlace& place, const RunRecord& run, char (&reason)[kFileErrorSize]) {
  char text[kSaveTextSize];
  const size_t length = WriteRunText(run, place.world, text, sizeof text);
  // Stops before the file is touched, so a run that does not fit leaves the earlier save as it
  // was.
  if (length == 0) {
    std::snprintf(reason, sizeof reason, "the run does not fit in a save");
    return false;
  }
  return WriteStateFile(place, place.file, text, length, reason);
}

// Tries the save's name with ".refused-1", then 2 and so on up to 99, and goes on to the next
// number when a rename fails. `aside` holds the new name only when the answer is true.
bool SetSaveAside(const SavePlace& place, char (&aside)[kSavePathSize]) {
  for (int n = 1; n <= kAsideAttempts; ++n) {
    // A name too long with this number will not fit with a later one either, so the search ends
    // here.
    if (!Fits(std::snprintf(aside, sizeof aside, "%s%s%d", place.file, kAsideMark, n),
              sizeof aside)) {
      return false;
    }
    if (RenameFile(place.file, aside)) return true;
  }
  return false;
}

int RemoveSaveLeftovers(const SavePlace& place) {
  // Without a known place there is no file name to go by, so nothing is removed.
  return place.known ? RemoveLeftoverFiles(place.file) : 0;
}
