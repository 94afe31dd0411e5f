// Reading the game's data files: text-mode rules (CR LF reads as LF, byte 26
// ends the file) and scanf-like tokens, the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kEndOfData = -1;

struct DataFile {
  FILE* file;
  int pushedBack;  // a character the scanner read ahead, or none
  int rawAhead;    // a raw byte read to look past a carriage return, or none
  bool ended;
  int openError;  // why the open failed, as an errno value; 0 when it did not
};

// Opens for reading; false when the file cannot be opened, with the reason in
// openError.
bool OpenDataFile(DataFile& data, const char* path);
void CloseDataFile(DataFile& data);

// The next character (0..255) after the text-mode rules, or kEndOfData. A read
// error counts as the end of the file.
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
