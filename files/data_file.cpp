// Text-mode reading and token scanning for the data files.
#include "files/data_file.h"

#include <cerrno>

#include "console/shift_jis.h"

namespace {

constexpr int kNoPushBack = -2;
constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kEndOfFileMark = 26;  // Ctrl-Z ends a text file

// Token fields are small; a longer token is cut, so this bounds what is kept.
constexpr size_t kMaxTokenBytes = 256;

int RawChar(DataFile& data) {
  if (data.rawAhead != kNoPushBack) {
    int c = data.rawAhead;
    data.rawAhead = kNoPushBack;
    return c;
  }
  if (data.ended || data.file == nullptr) return kEndOfData;
  int c = std::fgetc(data.file);
  if (c == EOF) {
    data.ended = true;
    return kEndOfData;
  }
  return c;
}

bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void PushBack(DataFile& data, int c) {
  if (c != kEndOfData) data.pushedBack = c;
}

int SkipSpace(DataFile& data) {
  int c = ReadDataChar(data);
  while (IsSpace(c)) c = ReadDataChar(data);
  return c;
}

}  // namespace

bool OpenDataFile(DataFile& data, const char* path) {
  errno = 0;
  data.file = std::fopen(path, "rb");
  data.openError = data.file == nullptr ? errno : 0;
  data.pushedBack = kNoPushBack;
  data.rawAhead = kNoPushBack;
  data.ended = false;
  return data.file != nullptr;
}

void CloseDataFile(DataFile& data) {
  if (data.file != nullptr) std::fclose(data.file);
  data.file = nullptr;
  data.ended = true;
}

int ReadDataChar(DataFile& data) {
  if (data.pushedBack != kNoPushBack) {
    int c = data.pushedBack;
    data.pushedBack = kNoPushBack;
    return c;
  }
  int c = RawChar(data);
  if (c == kEndOfFileMark) {
    data.ended = true;
    return kEndOfData;
  }
  if (c == kCarriageReturn) {
    int next = RawChar(data);
    if (next == kLineFeed) return kLineFeed;
    if (next == kEndOfFileMark) {
      data.ended = true;
    } else if (next != kEndOfData) {
      data.rawAhead = next;
    }
  }
  return c;
}

bool ScanDataInt(DataFile& data, int32_t& value) {
  int c = SkipSpace(data);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = ReadDataChar(data);
  }
  if (c < '0' || c > '9') {
    PushBack(data, c);
    return false;
  }
  uint32_t magnitude = 0;
  while (c >= '0' && c <= '9') {
    magnitude = magnitude * 10u + static_cast<uint32_t>(c - '0');
    c = ReadDataChar(data);
  }
  PushBack(data, c);
  value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

bool ScanDataLow16(DataFile& data, uint16_t& field) {
  int32_t value;
  if (!ScanDataInt(data, value)) return false;
  field = static_cast<uint16_t>(value);
  return true;
}

bool ScanDataLow16(DataFile& data, int16_t& field) {
  uint16_t low;
  if (!ScanDataLow16(data, low)) return false;
  field = static_cast<int16_t>(low);
  return true;
}

bool ScanDataToken(DataFile& data, char* field, size_t size) {
  int c = SkipSpace(data);
  if (c == kEndOfData) return false;
  uint8_t token[kMaxTokenBytes];
  size_t length = 0;
  while (c != kEndOfData && !IsSpace(c)) {
    if (length < kMaxTokenBytes) token[length++] = static_cast<uint8_t>(c);
    c = ReadDataChar(data);
  }
  PushBack(data, c);
  size_t kept = size == 0 ? 0 : ShiftJisFit(token, length, size - 1);
  for (size_t i = 0; i < kept; ++i) field[i] = static_cast<char>(token[i]);
  if (size > 0) field[kept] = '\0';
  return true;
}
