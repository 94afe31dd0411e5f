// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Text-mode reading and token scanning for the data files.
#include "files/data_file.h"

#include "console/shift_jis.h"

namespace {

// Marks either one-character slot as empty: rawAhead holds a raw byte read too far after a
// carriage return, pushedBack a character that a scan gave back.
constexpr int kNoPushBack = -2;
constexpr int kCarriageReturn = 13;
constexpr int kEndOfFileMark = 26;  // Ctrl-Z ends a text file

// Token fields are small; a longer token is cut, so this bounds what is kept.
constexpr size_t kMaxTokenBytes = 256;
constexpr DataPosition kFirstPosition = {1, 1};

// The held byte goes first, even once `ended` is set. A failed read and an empty one both end the
// data for good.
int RawChar(DataFile& data) {
  if (data.rawAhead != kNoPushBack) {
    int c = data.rawAhead;
    data.rawAhead = kNoPushBack;
    return c;
  }
  if (data.ended || data.file == kNoFile) return kEndOfData;
  if (data.bufferNext == data.bufferCount) {
    ptrdiff_t n = ReadFromFile(data.file, data.buffer, sizeof data.buffer);
    if (n <= 0) {
      data.ended = true;
      return kEndOfData;
    }
    data.bufferNext = 0;
    data.bufferCount = static_cast<size_t>(n);
  }
  return data.buffer[data.bufferNext++];
}

bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A pushed-back character is read again from where it stood.
void PushBack(DataFile& data, int c) {
  // The end needs no slot: `ended` makes the next read answer it again.
  if (c == kEndOfData) return;
  data.pushedBack = c;
  // One step back is all `last` can undo, so only the character just read may be pushed back.
  data.next = data.last;
}

// The next character after the text-mode rules, before its position is noted.
int NextChar(DataFile& data) {
  // The text-mode rules have already been applied to this character, so it skips them.
  if (data.pushedBack != kNoPushBack) {
    int c = data.pushedBack;
    data.pushedBack = kNoPushBack;
    return c;
  }
  int c = RawChar(data);
  if (c == kEndOfFileMark) {
    data.ended = true;
    data.endMark = true;
    return kEndOfData;
  }
  if (c == kCarriageReturn) {
    // CR LF becomes one line feed, while a lone CR stays. For CR CR LF the first CR is returned
    // and the second waits in rawAhead, where it still pairs with the LF.
    int next = RawChar(data);
    if (next == kLineFeed) return kLineFeed;
    if (next == kEndOfFileMark) {
      data.ended = true;
      data.endMark = true;
    } else if (next != kEndOfData) {
      data.rawAhead = next;
    }
  }
  return c;
}

void Note(DataFile& data, const DataScan& scan) {
  DataScanLog* log = data.log;
  if (log != nullptr && log->count < kMaxDataScans) log->scans[log->count++] = scan;
}

// Narrows the range of the number just noted to what its field keeps.
void NoteFieldRange(DataFile& data, int64_t least, int64_t most) {
  DataScanLog* log = data.log;
  if (log == nullptr || log->count == 0) return;
  DataScan& scan = log->scans[log->count - 1];
  if (!scan.isNumber || !scan.found) return;
  scan.least = least;
  scan.most = most;
}

// On return data.last is the position of the character answered, which the scans note as their
// start.
int SkipSpace(DataFile& data) {
  int c = ReadDataChar(data);
  while (IsSpace(c)) c = ReadDataChar(data);
  return c;
}

}  // namespace

bool OpenDataFile(DataFile& data, const char* path) {
  data.failure[0] = '\0';
  data.file = OpenFileForReading(path, data.failure);
  data.pushedBack = kNoPushBack;
  data.rawAhead = kNoPushBack;
  data.ended = false;
  data.endMark = false;
  data.next = kFirstPosition;
  data.last = kFirstPosition;
  // Opening detaches the log, so a caller who wants scans noted sets it afterwards.
  data.log = nullptr;
  data.bufferNext = data.bufferCount = 0;
  return data.file != kNoFile;
}

void CloseDataFile(DataFile& data) {
  if (data.log != nullptr && data.file != kNoFile) {
    // Reads on through the open file, so it must come before the close. Text behind a Ctrl-Z does
    // not count, as reading ends there.
    const int c = SkipSpace(data);
    data.log->textAfter = c != kEndOfData;
    data.log->textAfterAt = data.last;
  }
  if (data.file != kNoFile) CloseFileForReading(data.file);
  data.file = kNoFile;
  data.ended = true;
}

// Columns count bytes, so a two-byte character takes two. The end of data moves nothing.
int ReadDataChar(DataFile& data) {
  const int c = NextChar(data);
  data.last = data.next;
  if (c == kLineFeed) {
    ++data.next.line;
    data.next.column = 1;
  } else if (c != kEndOfData) {
    ++data.next.column;
  }
  return c;
}

bool ScanDataInt(DataFile& data, int32_t& value) {
  int c = SkipSpace(data);
  DataScan scan = {data.last, false, true, 0, 0, 0, INT32_MIN, UINT32_MAX};
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++scan.length;
    c = ReadDataChar(data);
  }
  // A sign without a digit stays consumed; only the character after it is given back, and `value`
  // is left untouched.
  if (c < '0' || c > '9') {
    PushBack(data, c);
    scan.length = 0;
    Note(data, scan);
    return false;
  }
  uint32_t magnitude = 0;
  int64_t exact = 0;
  while (c >= '0' && c <= '9') {
    // Wraps modulo 2^32, so 4294967295 is stored as -1, while `exact` keeps the number as written
    // until it reaches its limit.
    magnitude = magnitude * 10u + static_cast<uint32_t>(c - '0');
    if (exact < kMostExactMagnitude) exact = exact * 10 + (c - '0');
    ++scan.length;
    c = ReadDataChar(data);
  }
  PushBack(data, c);
  // Negating unsigned lets -2147483648 through without signed overflow.
  value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
  scan.found = true;
  scan.value = negative ? -exact : exact;
  Note(data, scan);
  return true;
}

// Keeps the low 16 bits: 65537 gives 1 and -1 gives 65535.
bool ScanDataLow16(DataFile& data, uint16_t& field) {
  int32_t value;
  if (!ScanDataInt(data, value)) return false;
  field = static_cast<uint16_t>(value);
  NoteFieldRange(data, 0, UINT16_MAX);
  return true;
}

bool ScanDataLow16(DataFile& data, int16_t& field) {
  uint16_t low;
  if (!ScanDataLow16(data, low)) return false;
  field = static_cast<int16_t>(low);
  // Replaces the unsigned range that the inner call noted; 40000 ends up here as -25536.
  NoteFieldRange(data, INT16_MIN, INT16_MAX);
  return true;
}

bool ScanDataToken(DataFile& data, char* field, size_t size) {
  int c = SkipSpace(data);
  DataScan scan = {data.last, false, false, 0, size, 0, 0, 0};
  if (c == kEndOfData) {
    Note(data, scan);
    return false;
  }
  uint8_t token[kMaxTokenBytes];
  size_t length = 0;
  while (c != kEndOfData && !IsSpace(c)) {
    if (length < kMaxTokenBytes) token[length] = static_cast<uint8_t>(c);
    // Counts past the buffer too, so the log gets the full length and the whole token is consumed.
    ++length;
    c = ReadDataChar(data);
  }
  PushBack(data, c);
  const size_t stored = length < kMaxTokenBytes ? length : kMaxTokenBytes;
  // One byte is reserved for the terminator: a field of 5 keeps at most 4. With size 0 nothing is
  // written.
  size_t kept = size == 0 ? 0 : ShiftJisFit(token, stored, size - 1);
  for (size_t i = 0; i < kept; ++i) field[i] = static_cast<char>(token[i]);
  if (size > 0) field[kept] = '\0';
  scan.found = true;
  scan.length = length;
  Note(data, scan);
  return true;
}
