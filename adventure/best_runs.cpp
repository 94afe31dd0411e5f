// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The best runs' records and their file beside the save.
#include "adventure/best_runs.h"

#include <cstdio>
#include <cstring>

#include "adventure/battle_rules.h"

namespace {

constexpr char kFirstLine[] = "kingsgate-adventure-best";
// The bound for the whole text, both when it is written and when it is read back.
constexpr size_t kBestTextSize = 1024;
// The index is the table number that Record takes: 0 for the fastest, 1 for the fewest defeats.
constexpr const char* kRecordNames[2] = {"fastest", "fewest-defeats"};

// Whether `a` is a better record than `b` of its table: by the first of its
// two numbers, then by the second.
bool Better(uint32_t firstA, uint32_t secondA, const BestRun& b, bool fastest) {
  // An empty place loses to any run. A full tie is not better, so the older record stays.
  if (!b.known) return true;
  const uint32_t firstB = fastest ? b.seconds : b.defeats;
  const uint32_t secondB = fastest ? b.defeats : b.seconds;
  return firstA < firstB || (firstA == firstB && secondA < secondB);
}

BestRun& Record(BestRuns& best, int table, int difficulty) {
  return table == 0 ? best.fastest[difficulty] : best.fewestDefeats[difficulty];
}
const BestRun& Record(const BestRuns& best, int table, int difficulty) {
  return table == 0 ? best.fastest[difficulty] : best.fewestDefeats[difficulty];
}

// A number of decimal digits up to `most`, then a blank or the end; moves
// past both.
bool Number(const char*& at, const char* end, uint64_t most, uint64_t& value) {
  value = 0;
  int digits = 0;
  while (at < end && *at >= '0' && *at <= '9') {
    // Ten digits are enough for the largest 32-bit number and cannot overflow 64 bits. Leading
    // zeros count as digits too.
    if (++digits > 10) return false;
    value = value * 10 + static_cast<uint64_t>(*at++ - '0');
  }
  if (digits == 0 || value > most) return false;
  if (at < end && *at++ != ' ') return false;
  return true;
}

// A word up to a blank; moves past it.
bool Word(const char*& at, const char* end, const char* word) {
  // The blank after the word is required, so a longer word that merely begins the same does not
  // match. On a mismatch the position stays put, which lets ReadRecord try one name after another
  // on the same text.
  const size_t length = std::strlen(word);
  if (static_cast<size_t>(end - at) < length + 1 || std::memcmp(at, word, length) != 0 ||
      at[length] != ' ') {
    return false;
  }
  at += length + 1;
  return true;
}

// Reads a table name, a difficulty name, then seconds, defeats, seed and level. The record is
// stored only once the whole line has been read and nothing is left over.
bool ReadRecord(const char* at, const char* end, BestRuns& best) {
  int table = 0;
  while (table < 2 && !Word(at, end, kRecordNames[table])) ++table;
  if (table == 2) return false;
  int difficulty = 0;
  while (difficulty < kDifficultyCount && !Word(at, end, kDifficulties[difficulty].name)) {
    ++difficulty;
  }
  if (difficulty == kDifficultyCount) return false;
  uint64_t seconds, defeats, seed, level;
  // Each limit fits the field the number is narrowed to below, so the casts lose nothing.
  if (!Number(at, end, UINT32_MAX, seconds) || !Number(at, end, UINT16_MAX, defeats) ||
      !Number(at, end, UINT32_MAX, seed) || !Number(at, end, kMaxLevel, level) || at != end) {
    return false;
  }
  BestRun& record = Record(best, table, difficulty);
  if (record.known) return false;  // given twice
  record = BestRun{true, static_cast<uint32_t>(seconds), static_cast<uint16_t>(defeats),
                   static_cast<uint32_t>(seed), static_cast<uint16_t>(level)};
  return true;
}

}  // namespace

// The two tables are judged apart, so one run may enter both, one or neither. Each call passes its
// table's deciding number first: seconds for the fastest, defeats for the other.
NewBests RecordEndedRun(BestRuns& best, const RunRecord& run) {
  const int d = static_cast<int>(run.settings.difficulty);
  const BestRun mine{true, run.tally.seconds, run.tally.defeats, run.settings.seed, run.hero.level};
  NewBests set{false, false};
  if (Better(mine.seconds, mine.defeats, best.fastest[d], true)) {
    best.fastest[d] = mine;
    set.fastest = true;
  }
  if (Better(mine.defeats, mine.seconds, best.fewestDefeats[d], false)) {
    best.fewestDefeats[d] = mine;
    set.fewestDefeats = true;
  }
  return set;
}

size_t WriteBestRunsText(const BestRuns& best, const char* world, char* out, size_t size) {
  size_t length = 0;
  const auto add = [&](int written) {
    // snprintf returns the length it wanted, so reaching the size means the text was cut: 1000
    // written and 24 more in 1024 leaves no room for the closing null. Setting the length to the
    // size marks the failure and stops both loops.
    if (written < 0 || length + static_cast<size_t>(written) >= size) {
      length = size;
      return;
    }
    length += static_cast<size_t>(written);
  };
  add(std::snprintf(out, size, "%s %d\nworld %s\n", kFirstLine, kBestRunsFormat, world));
  for (int table = 0; table < 2 && length < size; ++table) {
    for (int d = 0; d < kDifficultyCount && length < size; ++d) {
      const BestRun& r = Record(best, table, d);
      // A place without a record gets no line, and the reader leaves a missing line as unknown.
      if (!r.known) continue;
      add(std::snprintf(out + length, size - length, "%s %s %lu %u %lu %u\n", kRecordNames[table],
                        kDifficulties[d].name, static_cast<unsigned long>(r.seconds), r.defeats,
                        static_cast<unsigned long>(r.seed), r.level));
    }
  }
  // 0 can only mean failure, since a text that fits has at least its heading.
  return length < size ? length : 0;
}

// All or nothing: the records are cleared first and again at any line that cannot be read, so a
// false return leaves them empty.
bool ReadBestRunsText(const char* text, size_t length, const char* world, BestRuns& best) {
  best = BestRuns{};
  const char* end = text + length;
  const char* at = text;
  int line = 0;
  bool worldSeen = false;
  while (at < end) {
    const void* lineFeed = std::memchr(at, '\n', static_cast<size_t>(end - at));
    const char* lineEnd = lineFeed != nullptr ? static_cast<const char*>(lineFeed) : end;
    const char* next = lineFeed != nullptr ? lineEnd + 1 : end;
    // A carriage return before the line feed is dropped, so files with either line ending are
    // read.
    const char* stop = lineEnd > at && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    ++line;
    bool read;
    if (line == 1) {
      char first[48];
      std::snprintf(first, sizeof first, "%s %d", kFirstLine, kBestRunsFormat);
      // The whole line must match, format number included, so a text of another format is refused.
      read = static_cast<size_t>(stop - at) == std::strlen(first) &&
             std::memcmp(at, first, std::strlen(first)) == 0;
    } else if (Word(at, stop, "world")) {
      // Exactly one world line, equal to the caller's, keeps one world's records from being taken
      // for another's.
      read = !worldSeen && static_cast<size_t>(stop - at) == std::strlen(world) &&
             std::memcmp(at, world, std::strlen(world)) == 0;
      worldSeen = true;
    } else {
      // Empty lines after the first are passed over.
      read = stop == at || ReadRecord(at, stop, best);
    }
    if (!read) {
      best = BestRuns{};
      return false;
    }
    at = next;
  }
  // Records without a world line cannot be assigned to a world and are dropped.
  if (!worldSeen) best = BestRuns{};
  return worldSeen;
}

BestRuns LoadBestRuns(const SavePlace& place) {
  BestRuns best{};
  if (!place.known) return best;
  char text[kBestTextSize + 1];
  size_t length = 0;
  SaveRefusal refusal;
  if (ReadSmallFile(place.best, text, kBestTextSize, length, refusal) != SaveLoad::Loaded ||
      length > kBestTextSize) {
    return best;
  }
  // The result needs no check, because a refused text leaves the records empty, the same answer as
  // for a file that could not be read.
  ReadBestRunsText(text, length, place.world, best);
  return best;
}

bool SaveBestRuns(const SavePlace& place, const BestRuns& best, char (&reason)[kFileErrorSize]) {
  char text[kBestTextSize];
  // The text is made in full before the file is touched, so records that do not fit leave the old
  // file as it was.
  const size_t length = WriteBestRunsText(best, place.world, text, sizeof text);
  if (length == 0) {
    std::snprintf(reason, sizeof reason, "the records do not fit in their file");
    return false;
  }
  return WriteStateFile(place, place.best, text, length, reason);
}
