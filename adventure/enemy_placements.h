// Where the lesser enemies stand: the world's own placement file, or a
// default spread over the areas for a world without one.
#pragma once

// The placement file of map 1, beside its map info file.
inline constexpr char kEnemyPlacementPath[] = "map_info/enemies1.txt";

// Fills the adventure's enemies, each at its home place with its own entry of
// its kind's HP pool. The file holds entries of four tokens, KIND AREA X Y:
// a kind name (Pawn, Knight, Bishop or Rook), an area 1..9 and the window
// position counted from 1, as in the map info file; a token starting with '#'
// begins a comment that runs to the end of its line. Reading stops where a
// number is due and none starts. An entry is left out when it names no lesser
// kind or no area, when its two cells are not both free and inside the
// window, or when seven of its kind already stand. Without the file, two
// enemies stand near the middle of each area but the start area, of a kind
// that grows stronger with the area's distance from the start.
void PlaceEnemies();
