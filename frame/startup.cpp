// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Start-up and the key loop.
#include "frame/startup.h"

#include "adventure/adventure_texts.h"
#include "adventure/announcements.h"
#include "adventure/walk_commands.h"
#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "exploration/hero_movement.h"
#include "world/area_view.h"
#include "world/boss_markers.h"
#include "world/map_files.h"
#include "world/world_grid.h"

void StartUp() {
  LoadMap(kFirstMap);
  // A missing hero or enemy file leaves zero records; the game goes on.
  LoadHeroStatus();
  LoadEnemyTemplates();
  gHero.area = kStartArea;
  DrawArea();
  FetchConsoleHandle();
  MoveCursorTo(gHero.x, gHero.y);
  PutText(kHeroGlyph);
  AnnounceArea();
}

// Every code goes to HandleKey as it always has; what a screen reader
// cannot see on the screen is told beside it: the area a key has led into
// (with the bosses' marks there), the gate it has opened, and with L what
// lies around the hero.
void RunKeyLoop() {
  while (WaitForKey()) {
    while (KeyWaiting()) {
      const int code = ReadKey();
      const uint16_t area = gHero.area;
      const bool gateWasOpen = GateOpen();
      HandleKey(code);
      if (gHero.area != area) AnnounceArea();
      if (!gateWasOpen && GateOpen()) Announce(Texts().gateOpened);
      if (IsLookKey(code)) AnnounceSurroundings();
    }
  }
}
