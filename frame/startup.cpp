// Start-up and the key loop.
#include "frame/startup.h"

#include "characters/enemies.h"
#include "characters/hero.h"
#include "console/console.h"
#include "exploration/hero_movement.h"
#include "world/area_view.h"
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
}

void RunKeyLoop() {
  while (WaitForKey()) {
    while (KeyWaiting()) HandleKey(ReadKey());
  }
}
