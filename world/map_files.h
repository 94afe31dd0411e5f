// Loading a map: its nine area files into the world grid and its map info
// file into the three placements.
#pragma once

#include <cstdint>

// The map the game plays: the world has one.
constexpr int16_t kFirstMap = 1;

// Loads map n (one digit); a file that cannot be opened ends the run through
// FatalDataError.
void LoadMap(int16_t n);
// Fills area k from prefix + digit of k + ".txt".
void LoadAreaFile(const char* prefix, int16_t k);
// Fills the Queen, King and gate placements from the file.
void LoadMapInfo(const char* path);
