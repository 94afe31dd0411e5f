// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Loading a map: its nine area files into the world grid and its map info
// file into the three placements.
#pragma once

#include <cstdint>

#include "files/data_file.h"

// The map the game plays: the world has one.
constexpr int16_t kFirstMap = 1;

// Loads map n (one digit); a file that cannot be opened ends the run through
// FatalDataError.
void LoadMap(int16_t n);
// Fills area k from prefix + digit of k + ".txt".
void LoadAreaFile(const char* prefix, int16_t k);
// Fills the Queen, King and gate placements from the file. With a log, notes
// each number it read (for tools that report on the file).
void LoadMapInfo(const char* path, DataScanLog* log = nullptr);

// The paths LoadMap opens, relative to the working directory.
constexpr int kMapPathSize = 64;
// "map_form/mapN/", the prefix LoadAreaFile takes.
void FormAreaPrefix(int16_t n, char (&prefix)[kMapPathSize]);
// The prefix, the digit of k and ".txt".
void FormAreaPath(const char* prefix, int16_t k, char (&path)[kMapPathSize]);
// "map_info/mapN.txt".
void FormMapInfoPath(int16_t n, char (&path)[kMapPathSize]);
