// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A breadth-first search over the enemy's places in the hero's area.
#include "adventure/enemy_detour.h"

#include <cstdlib>
#include <cstring>

#include "console/key_codes.h"
#include "pursuit/enemy_pursuit.h"

namespace {

constexpr int kColumns = kEnemyLastX + 1;
constexpr int kRows = kEnemyLastY + 1;
constexpr int kPlaces = kColumns * kRows;
constexpr int kColumnsPerStep = 2;

struct Move {
  int key;
  int dx;
  int dy;
};
constexpr Move kMoves[] = {{kKeyLeft, -kColumnsPerStep, 0},
                           {kKeyRight, kColumnsPerStep, 0},
                           {kKeyUp, 0, -1},
                           {kKeyDown, 0, 1}};

// Where the enemy meets the hero: on his row, its two columns over his.
bool Meets(int x, int y, int heroX, int heroY) { return y == heroY && std::abs(x - heroX) < 2; }

int Straight(int x, int y, int heroX, int heroY) {
  const int across = std::abs(x - heroX);
  return (across < 2 ? 0 : (across - 1 + kColumnsPerStep - 1) / kColumnsPerStep) +
         std::abs(y - heroY);
}

}  // namespace

DetourStep FindDetourStep(const EnemyRecord& enemy, int heroX, int heroY) {
  DetourStep result{0, 0, Straight(enemy.x, enemy.y, heroX, heroY)};
  if (enemy.x >= kColumns || enemy.y >= kRows) return result;
  // For each place: the first step that led there, and the steps it took.
  int firstKey[kPlaces];
  int distance[kPlaces];
  int queue[kPlaces];
  std::memset(distance, -1, sizeof distance);
  int head = 0;
  int tail = 0;
  const int start = enemy.y * kColumns + enemy.x;
  distance[start] = 0;
  firstKey[start] = 0;
  queue[tail++] = start;
  EnemyRecord probe = enemy;
  while (head < tail) {
    const int place = queue[head++];
    const int x = place % kColumns;
    const int y = place / kColumns;
    if (Meets(x, y, heroX, heroY)) {
      result.key = firstKey[place];
      result.length = distance[place];
      return result;
    }
    probe.x = static_cast<uint16_t>(x);
    probe.y = static_cast<uint16_t>(y);
    for (const Move& move : kMoves) {
      if (CheckEnemyMove(move.key, probe) == 0) continue;
      const int next = (y + move.dy) * kColumns + x + move.dx;
      if (distance[next] >= 0) continue;
      distance[next] = distance[place] + 1;
      firstKey[next] = place == start ? move.key : firstKey[place];
      queue[tail++] = next;
    }
  }
  return result;
}
