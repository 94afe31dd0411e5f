// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Reading the game's data files: text-mode rules (CR LF reads as LF, byte 26
// ends the file) and scanf-like tokens, the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/device.h"

constexpr int kEndOfData = -1;
// What ReadDataChar gives for a line break (LF, or CR LF in text mode).
constexpr int kLineFeed = 10;

// Where a character stands in a data file, counted from 1 as editors count:
// its line, and its byte within the line (a double-byte character counts two,
// as it takes two screen columns). A CR LF pair is one line break.
struct DataPosition {
  int line;
  int column;
};

// What one scan met: a token or number read into a field, or the place where
// reading stopped. The game keeps none; tools that report on a file do.
// A number's value is kept exactly in the scan log up to this magnitude; past
// it only its low 32 bits count.
constexpr int64_t kMostExactMagnitude = int64_t{1} << 59;

struct DataScan {
  DataPosition where;  // where the token or number began, or where reading stopped
  bool found;          // false: the file ended here, or no number starts here
  bool isNumber;
  size_t length;     // bytes of the whole token (before any cut), or of the number's text
  size_t fieldSize;  // a token's field, its terminating NUL included
  int64_t value;     // a number as written; past 18 digits it stops growing
  int64_t least;     // the values the number's field keeps unchanged
  int64_t most;
};

constexpr int kMaxDataScans = 24;

// The scans of one file in order, and whether anything but white space
// follows the last of them (text the loader leaves unread).
struct DataScanLog {
  DataScan scans[kMaxDataScans];
  int count;
  bool textAfter;
  DataPosition textAfterAt;
};

// Bytes read from the file at a time; data files are small.
constexpr size_t kDataFileBufferSize = 4096;

struct DataFile {
  FileHandle file;
  int pushedBack;  // a character the scanner read ahead, or none
  int rawAhead;    // a raw byte read to look past a carriage return, or none
  bool ended;
  bool endMark;        // a byte 26 ended the file
  DataPosition next;   // where the next character stands
  DataPosition last;   // where the character last read stood, or the end
  DataScanLog* log;    // when set, every scan is noted there
  size_t bufferNext;   // the next unread byte of buffer
  size_t bufferCount;  // bytes in buffer
  uint8_t buffer[kDataFileBufferSize];
  char failure[kFileErrorSize];  // why the file could not be opened
};

// Opens for reading; false when the file cannot be opened: it is missing, out
// of reach, or anything but a regular file (a directory, a FIFO, a device).
// The reason is then left in data.failure. No log is set.
bool OpenDataFile(DataFile& data, const char* path);
// Closes the file; with a log set, first notes whether unread text follows.
void CloseDataFile(DataFile& data);

// The next character (0..255) after the text-mode rules, or kEndOfData. A read
// error counts as the end of the file. data.last tells where it stood.
int ReadDataChar(DataFile& data);

// Reads a decimal integer as "%d" does: white space skipped, an optional sign,
// then digits. False, storing nothing, when no number starts there. Digits
// beyond the 32-bit range keep the low 32 bits.
bool ScanDataInt(DataFile& data, int32_t& value);

// Reads a number into a 16-bit field, which keeps its low 16 bits (-1 gives
// 65535). False, leaving the field, when no number starts there.
bool ScanDataLow16(DataFile& data, uint16_t& field);
bool ScanDataLow16(DataFile& data, int16_t& field);

// Reads a white-space-delimited token as "%s" does into a field of `size`
// bytes. What does not fit is cut at a character boundary and the rest of the
// token is skipped. False, storing nothing, when the file ends first.
bool ScanDataToken(DataFile& data, char* field, size_t size);
