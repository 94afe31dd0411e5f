// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The announcements built from the texts' patterns and the hero's place.
#include "adventure/announcements.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "exploration/surroundings.h"

namespace {

// Where a figure at window position (x, y) stands from the hero, in the
// hero's steps: a step across is two columns.
void AddPlace(TextLine& line, int x, int y) {
  const AdventureTexts& texts = Texts();
  const int across = x - gHero.x;
  const int down = y - gHero.y;
  bool first = true;
  // Adds one axis of the place. Zero steps add nothing, and the join text goes in only before a
  // second part, so a figure straight above is told by its distance up alone.
  const auto part = [&](int steps, Direction direction) {
    if (steps == 0) return;
    if (!first) AddText(line, texts.partJoin);
    first = false;
    AddFormatted(line, texts.placeParts[static_cast<int>(direction)], {Number(steps).digits});
  };
  part(std::abs(down), down < 0 ? Direction::Up : Direction::Down);
  // Halving rounds up, so an odd column still counts: 3 columns to the left give (3 + 1) / 2 = 2
  // steps, 1 column gives 1, and 0 gives 0, which `part` skips.
  part((std::abs(across) + 1) / 2, across < 0 ? Direction::Left : Direction::Right);
}

void AnnounceFigure(const char* who, int x, int y) {
  TextLine line;
  ClearText(line);
  // At the hero's own position AddPlace would add no parts and leave the place blank, so an
  // overlap has a pattern of its own.
  if (Overlaps(x, y, gHero.x, gHero.y)) {
    AddFormatted(line, Texts().figureHere, {who});
  } else {
    TextLine place;
    ClearText(place);
    AddPlace(place, x, y);
    AddFormatted(line, Texts().figureAt, {who, place.bytes});
  }
  Announce(line.bytes);
}

void AnnounceBossMarks() {
  for (int boss = 0; boss < kBossCount; ++boss) {
    if (!BossStandsHere(boss)) continue;
    // Bosses are numbered from 0 here, so their templates must follow kQueen in the same order.
    const EnemyRecord& record = gEnemyTemplates[kQueen + boss];
    TextLine who;
    ClearText(who);
    AddFormatted(who, Texts().bossMark, {record.name, record.symbol});
    const Placement& place = BossPlacement(boss);
    // A placement lies one further along both axes than the window position AnnounceFigure takes:
    // (10, 5) is passed as (9, 4).
    AnnounceFigure(who.bytes, place.x - 1, place.y - 1);
  }
}

void AnnounceWay(Direction direction) {
  const AdventureTexts& texts = Texts();
  const Way way = WayFromHero(direction);
  const char* name = texts.directions[static_cast<int>(direction)];
  const NumberText steps = Number(way.steps);
  const NumberText area = Number(way.area);
  TextLine line;
  ClearText(line);
  // Zero steps and one step have their own patterns and must be tested before the general branch.
  // A way out after 3 steps into area 7 falls through to wayStepsOut with "3" and "7"; the wall
  // patterns take no area.
  if (way.leadsOut && way.steps == 0) {
    AddFormatted(line, texts.wayOut, {name, area.digits});
  } else if (way.leadsOut && way.steps == 1) {
    AddFormatted(line, texts.wayStepOut, {name, area.digits});
  } else if (way.leadsOut) {
    AddFormatted(line, texts.wayStepsOut, {name, steps.digits, area.digits});
  } else if (way.steps == 0) {
    AddFormatted(line, texts.wayWall, {name});
  } else if (way.steps == 1) {
    AddFormatted(line, texts.wayStepWall, {name});
  } else {
    AddFormatted(line, texts.wayStepsWall, {name, steps.digits});
  }
  Announce(line.bytes);
}

}  // namespace

void AnnounceArea() {
  TextLine line;
  ClearText(line);
  AddFormatted(line, Texts().areaEntered, {Number(gHero.area).digits});
  Announce(line.bytes);
  AnnounceBossMarks();
}

void AnnounceSurroundings() {
  // Relies on the Direction values running from 0 without gaps, in the order of texts.directions.
  for (int d = 0; d < kDirectionCount; ++d) AnnounceWay(static_cast<Direction>(d));
  AnnounceBossMarks();
  for (int i = 0; i < gAdventure.enemyCount; ++i) {
    const PlacedEnemy& enemy = gAdventure.enemies[i];
    if (!IsOut(enemy)) continue;
    TextLine who;
    ClearText(who);
    AddText(who, enemy.walker.name);
    AddText(who, " ");
    AddText(who, enemy.walker.symbol);
    AnnounceFigure(who.bytes, enemy.walker.x, enemy.walker.y);
  }
  for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
    const HerbPlace& herb = gAdventure.herbPlaces[i];
    if (HerbLiesHere(herb)) AnnounceFigure(Texts().herbName, herb.x, herb.y);
  }
}

void AnnounceEnemyCount() {
  int count = 0;
  // The same test as in AnnounceSurroundings, so the number agrees with the enemies told one by
  // one there; bosses are not counted.
  for (int i = 0; i < gAdventure.enemyCount; ++i) count += IsOut(gAdventure.enemies[i]) ? 1 : 0;
  int herbs = 0;
  for (int i = 0; i < gAdventure.herbPlaceCount; ++i) {
    herbs += HerbLiesHere(gAdventure.herbPlaces[i]) ? 1 : 0;
  }
  TextLine line;
  ClearText(line);
  if (count == 0) {
    AddText(line, Texts().noEnemies);
  } else {
    AddFormatted(line, Texts().enemiesHere, {Number(count).digits});
  }
  Announce(line.bytes);
  // No herbs means silence, while no enemies has its own sentence.
  if (herbs == 0) return;
  ClearText(line);
  AddFormatted(line, Texts().herbsHere, {Number(herbs).digits});
  Announce(line.bytes);
}

void AnnounceChange(char (&last)[kAdventureTextSize], const char* text) {
  // `last` must hold a terminated string before the first call. A text has to fit in it with its
  // terminator to be recognised as unchanged, since the copy below is cut to that size.
  if (std::strncmp(last, text, sizeof last) == 0) return;
  std::snprintf(last, sizeof last, "%s", text);
  Announce(text);
}
