// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The hero record and its status file.
#include "characters/hero.h"

#include <cstdio>
#include <cstring>

#include "console/device.h"
#include "files/data_file.h"

HeroRecord gHero;

namespace {

// Written for a hero without a name (as a failed load leaves it): an empty
// first line would make the next load read every number one field early.
// 名無し, "nameless".
constexpr char kNamelessHero[] = "\x96\xbc\x96\xb3\x82\xb5";
constexpr char kLineBreak[] = "\r\n";
constexpr size_t kStatusTextSize = 1024;

// The numeric fields in file order, each a pointer to a 16- or 32-bit field.
struct NumericField {
  uint16_t* narrow;
  uint32_t* wide;
};

constexpr int kNumericFieldCount = kStatCount + 3 + kHeroMiscCount + 2;

void ListNumericFields(NumericField (&fields)[kNumericFieldCount]) {
  int n = 0;
  for (uint16_t& stat : gHero.stats) fields[n++] = {&stat, nullptr};
  fields[n++] = {nullptr, &gHero.nextLevelExp};
  fields[n++] = {nullptr, &gHero.exp};
  fields[n++] = {&gHero.level, nullptr};
  for (uint16_t& value : gHero.misc) fields[n++] = {&value, nullptr};
  fields[n++] = {&gHero.x, nullptr};
  fields[n++] = {&gHero.y, nullptr};
}

// Appends text to the status text being built; false once it is full.
struct StatusText {
  char bytes[kStatusTextSize];
  size_t length;
};

void Append(StatusText& text, const char* piece) {
  size_t n = std::strlen(piece);
  if (text.length + n < kStatusTextSize) {
    std::memcpy(text.bytes + text.length, piece, n);
    text.length += n;
  }
}

void AppendNumber(StatusText& text, long long value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", value);
  Append(text, digits);
}

// The 27 lines: name, blank, six stats, blank, four values, blank, three,
// blank, five, blank, the last three with no break after the final one.
void BuildStatusText(StatusText& text) {
  text.length = 0;
  Append(text, gHero.name[0] != '\0' ? gHero.name : kNamelessHero);
  Append(text, kLineBreak);
  Append(text, kLineBreak);
  NumericField fields[kNumericFieldCount];
  ListNumericFields(fields);
  // After these field positions an empty line follows.
  constexpr int kGroupEnds[] = {5, 9, 12, 17};
  for (int i = 0; i < kNumericFieldCount; ++i) {
    if (fields[i].wide != nullptr) {
      // 32-bit fields are written as their signed reading so they read back.
      AppendNumber(text, static_cast<int32_t>(*fields[i].wide));
    } else {
      AppendNumber(text, *fields[i].narrow);
    }
    if (i + 1 == kNumericFieldCount) break;
    Append(text, kLineBreak);
    for (int end : kGroupEnds) {
      if (i == end) Append(text, kLineBreak);
    }
  }
}

}  // namespace

int LoadHeroStatus(DataScanLog* log) {
  DataFile data;
  if (!OpenDataFile(data, kHeroStatusPath)) return 0;
  data.log = log;
  if (ScanDataToken(data, gHero.name, sizeof gHero.name)) {
    NumericField fields[kNumericFieldCount];
    ListNumericFields(fields);
    for (const NumericField& field : fields) {
      int32_t value;
      const bool read =
          field.wide != nullptr ? ScanDataInt(data, value) : ScanDataLow16(data, *field.narrow);
      if (!read) break;
      if (field.wide != nullptr) *field.wide = static_cast<uint32_t>(value);
    }
  }
  CloseDataFile(data);
  return 1;
}

int SaveHeroStatus() {
  StatusText text;
  BuildStatusText(text);
  // Replaced whole or not at all: a failed save never leaves a cut-off status file.
  return WriteFileAtomically(kHeroStatusPath, text.bytes, text.length) ? 1 : 0;
}

void ResetHero() { gHero = HeroRecord{}; }
