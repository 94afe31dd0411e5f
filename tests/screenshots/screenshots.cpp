// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// kingsgate_screenshots WORLD OUTDIR: plays fixed key scripts on the emulated
// console and writes the screens the README shows as SVG pictures. Nothing
// here depends on the clock, the locale or where the world lies, so the same
// sources always draw the same bytes (tools/screenshots and its test rely on
// that).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adventure/adventure.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_screens.h"
#include "adventure/adventure_texts.h"
#include "adventure/adventure_view.h"
#include "characters/hero.h"
#include "console/console.h"
#include "console/device.h"
#include "console/key_codes.h"
#include "console/screen_buffer.h"
#include "frame/game_state.h"
#include "frame/startup.h"
#include "screenshots/screen_picture.h"
#include "support/scripted_console.h"
#include "world/world_grid.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Key scripts
// ---------------------------------------------------------------------------

// A key pressed `count` times; an arrow comes with its prefix, as a keyboard
// sends it.
struct Press {
  int key;
  int count;
};

bool IsArrow(int key) {
  return key == kKeyUp || key == kKeyDown || key == kKeyLeft || key == kKeyRight;
}

using Script = std::vector<Press>;

Script Then(Script first, const Script& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

void PushScript(ScriptedConsole& console, const Script& script) {
  for (const Press& press : script) {
    for (int i = 0; i < press.count; ++i) {
      if (IsArrow(press.key)) console.PushKey(kKeyPrefixExtended);
      console.PushKey(press.key);
    }
  }
}

// From the start in area 7 along its open row to the right edge: the next
// press scrolls into area 8.
const Script kToTheRightEdge = {{kKeyRight, 19}};
// Across area 8 by its northern way into area 9, the Queen's, round the
// water and in through her ring from below, to stand under her.
const Script kToTheQueen = {
    {kKeyDown, 1}, {kKeyRight, 31}, {kKeyDown, 1}, {kKeyRight, 7}, {kKeyUp, 4},   {kKeyRight, 6},
    {kKeyUp, 1},   {kKeyRight, 7},  {kKeyDown, 6}, {kKeyRight, 1}, {kKeyDown, 2}, {kKeyRight, 1},
    {kKeyDown, 1}, {kKeyRight, 7},  {kKeyUp, 4},   {kKeyRight, 1},
};

// The title's new game, on its settings as they stand.
const Script kNewGame = {{kKeyEnter, 1}};
// The adventure's enemies wait for the player's first key; then the Pawn
// nearest the start comes to the hero.
const Script kFirstKey = {{'x', 1}};
// In the battle menu: the abilities, and the first of them.
const Script kFirstAbility = {{kKeyEnter, 2}};

// ---------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------

// Ends a scene once its screen has been taken.
struct SceneTaken {};
// A scene whose script did not bring the game where its picture should show:
// the world has changed under the script.
struct SceneMissed {
  std::string why;
};

// A scene's run of the game: its state fresh, the scripted console installed,
// the world's folder the working one; the adventure's saves, should one be
// made, go to `saves`.
class Scene {
 public:
  Scene(const fs::path& world, const fs::path& saves) {
    ResetGameState();
    fs::current_path(world);
    SetSaveFolder(saves.string().c_str());
    console.hookContext = this;
  }
  ~Scene() { ResetGameState(); }

  // The screen now, kept as the scene's picture.
  void Take() {
    shot = EmulatedScreen();
    taken = true;
  }

  ScriptedConsole console;
  ScreenBuffer shot = {};
  bool taken = false;
  int framesToShot = 0;
};

// What a scene must have come to when its screen is taken, and what that is.
struct Goal {
  bool (*reached)();
  const char* what;
};
constexpr Goal kAnyScreen = {[] { return true; }, "a screen"};
constexpr Goal kMidScroll = {[] { return true; }, "the middle of a scroll"};
constexpr Goal kInTheQueensArea = {[] { return gHero.area == gQueenPlacement.area; },
                                   "the hero in the Queen's area"};
constexpr Goal kInABattle = {[] { return gHero.hp < gHero.stats[kStatMaxHp]; },
                             "a battle with blows struck"};

void Check(const Scene& scene, const Goal& goal, const char* name) {
  if (!scene.taken || !goal.reached()) {
    throw SceneMissed{std::string(name) + ": the key script does not come to " + goal.what};
  }
}

// The plain game's first screen, then played by the script: the screen at
// its end, or, with `frame`, the screen of that frame of an animation.
ScreenBuffer PlainGame(const char* name, const fs::path& world, const fs::path& saves,
                       const Script& script, const Goal& goal, int frame = 0) {
  Scene scene(world, saves);
  StartUp();
  PushScript(scene.console, script);
  scene.framesToShot = frame;
  scene.console.onFrame = [](void* context) {
    auto* s = static_cast<Scene*>(context);
    if (--s->framesToShot == 0) {
      s->Take();
      throw SceneTaken{};
    }
  };
  try {
    RunKeyLoop();
    if (frame == 0) scene.Take();
  } catch (const SceneTaken&) {
  }
  Check(scene, goal, name);
  return scene.shot;
}

// Where the help says the run is saved: a player's state folder rather than
// this machine's, so the picture is the same wherever it is drawn.
constexpr char kShownSaveFile[] = "~/.local/state/kingsgate/data-5c1e2f0a9b3d4876.save";

// What a scene of the adventure does once its scripts are played.
enum class Finish { TakeTheScreen, ShowTheHelp };

struct AdventureScene : Scene {
  using Scene::Scene;
  std::vector<Script> scripts;  // one for each wait for a key, in turn
  size_t nextScript = 0;
  Finish finish = Finish::TakeTheScreen;
};

// At each wait for a key with none left: the next script, and after the
// last the scene's finish. The help is drawn as its key draws it, naming the
// save as above; it then waits for a key, and that wait takes the screen.
void OnAdventureWait(void* context) {
  auto* scene = static_cast<AdventureScene*>(static_cast<Scene*>(context));
  if (scene->nextScript < scene->scripts.size()) {
    PushScript(scene->console, scene->scripts[scene->nextScript++]);
    return;
  }
  if (scene->finish == Finish::ShowTheHelp) {
    scene->finish = Finish::TakeTheScreen;
    ShowHelp(kShownSaveFile);
  }
  scene->Take();
  throw SceneTaken{};
}

// The adventure in English, played by the scripts, one at each wait, on the
// run of seed 1 (a drawn seed would show another on every title).
ScreenBuffer Adventure(const char* name, const fs::path& world, const fs::path& saves,
                       const std::vector<Script>& scripts, Finish finish, const Goal& goal) {
  AdventureScene scene(world, saves);
  SetAdventureLanguage(Language::English);
  scene.scripts = scripts;
  scene.finish = finish;
  scene.console.onKeyWait = OnAdventureWait;
  AdventureOptions options;
  options.seedGiven = true;
  options.seed = 1;
  try {
    RunAdventure(options);
  } catch (const SceneTaken&) {
  } catch (const GameExitRequest&) {
  }
  Check(scene, goal, name);
  return scene.shot;
}

// ---------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------

bool Write(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "kingsgate_screenshots: cannot write %s\n", file.c_str());
  return static_cast<bool>(out);
}

// The middle frame of a sideways scroll's 60.
constexpr int kMiddleScrollFrame = kAreaWidth / 2;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kingsgate_screenshots WORLD OUTDIR\n");
    return 2;
  }
  const fs::path world = fs::absolute(argv[1]);
  const fs::path out = fs::absolute(argv[2]);
  // Saves would go here; the scripts stop before any is made.
  std::string pattern = (fs::temp_directory_path() / "kingsgate-screenshots-XXXXXX").string();
  const fs::path saves = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
  if (saves.empty()) {
    std::perror("kingsgate_screenshots: cannot make a temporary folder");
    return 1;
  }

  struct Picture {
    const char* file;
    const char* title;
    int rows;
    ScreenBuffer screen;
  };
  std::vector<Picture> pictures;
  try {
    pictures = {
        {"first-screen.svg", "Kingsgate: the first screen", kMinScreenRows,
         PlainGame("first-screen", world, saves, {}, kAnyScreen)},
        {"scroll.svg", "Kingsgate: the screen scrolling to the next area", kMinScreenRows,
         PlainGame("scroll", world, saves, Then(kToTheRightEdge, {{kKeyRight, 1}}), kMidScroll,
                   kMiddleScrollFrame)},
        {"queen.svg", "Kingsgate: the Queen's area; the gate has opened", kMinScreenRows,
         PlainGame("queen", world, saves, kToTheQueen, kInTheQueensArea)},
        {"adventure-title.svg", "Kingsgate adventure: the title", kAdventureRows,
         Adventure("adventure-title", world, saves, {}, Finish::TakeTheScreen, kAnyScreen)},
        {"adventure-battle.svg", "Kingsgate adventure: a battle", kAdventureRows,
         Adventure("adventure-battle", world, saves, {kNewGame, kFirstKey, kFirstAbility},
                   Finish::TakeTheScreen, kInABattle)},
        {"adventure-help.svg", "Kingsgate adventure: the help", kAdventureRows,
         Adventure("adventure-help", world, saves, {kNewGame}, Finish::ShowTheHelp, kAnyScreen)},
    };
  } catch (const SceneMissed& missed) {
    std::fprintf(stderr, "kingsgate_screenshots: %s\n", missed.why.c_str());
    fs::remove_all(saves);
    return 1;
  }
  fs::remove_all(saves);

  for (const Picture& p : pictures) {
    if (!Write(out / p.file, ScreenPicture(p.screen, kMinScreenColumns, p.rows, p.title))) {
      return 1;
    }
  }
  return 0;
}
