// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Trying a world: built, checked and played in a folder of its own.
#include "worldtool/world_try.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "console/device.h"
#include "console/shown_text.h"
#include "worldtool/tool_files.h"
#include "worldtool/tool_programs.h"
#include "worldtool/tool_signals.h"
#include "worldtool/world_build.h"
#include "worldtool/world_check.h"

namespace {

namespace fs = std::filesystem;

constexpr char kGameName[] = "kingsgate";
constexpr size_t kFolderCapacity = 4096;
// The private folders' names: this, the process's id, '-' and a number, so
// the next try can tell one that a killed run left.
constexpr char kFolderPrefix[] = "kingsgate-try-";

// The game where an installation and a build both put it: beside the tool.
// Found from the tool's own file, never from PATH or anything a user typed.
bool GameBesideTool(std::string& path) {
  char folder[kFolderCapacity];
  if (!ExecutableFolder(folder, sizeof folder)) return false;
  path = (fs::path(folder) / kGameName).string();
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// A new folder below the system's temporary folder that only the user may
// enter, after removing those that killed runs left there.
bool MakeTryFolder(fs::path& folder, std::string& why) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  RemoveLeftoverFolders(base.c_str(), kFolderPrefix);
  char made[kFolderCapacity];
  char reason[kFileErrorSize];
  if (!MakePrivateFolder(base.c_str(), kFolderPrefix, made, sizeof made, reason)) {
    why = ShowText(base.string()) + ": " + reason;
    return false;
  }
  folder = made;
  return true;
}

// Plays the world in `folder`/world, with the user's state and data folders
// moved inside `folder` so nothing the game keeps lands outside it.
int Play(const std::string& game, const fs::path& folder, bool adventure, std::string& err) {
  const std::string world = (folder / "world").string();
  const std::string state = "XDG_STATE_HOME=" + (folder / "state").string();
  const std::string data = "XDG_DATA_HOME=" + (folder / "data").string();
  std::vector<const char*> args = {kGameName};
  if (adventure) args.push_back("--adventure");
  args.push_back(nullptr);
  const char* settings[] = {state.c_str(), data.c_str(), nullptr};
  char reason[kFileErrorSize];
  const int status = RunProgram(game.c_str(), args.data(), world.c_str(), settings, reason);
  if (status < 0) {
    err += "kingsgate-world: cannot start " + ShowText(game) + ": " + reason + "\n";
    return kExitUsage;
  }
  return status;
}

}  // namespace

int RunTry(const std::string& source, bool adventure, bool strict, std::string& out,
           std::string& err) {
  std::string game;
  if (!GameBesideTool(game)) {
    err += "kingsgate-world: try needs the game, kingsgate, in the folder of kingsgate-world\n";
    return kExitUsage;
  }
  // From here on an interrupt or a request to terminate waits until the
  // folder is gone, and then ends the tool as it would have.
  CatchStopRequests();
  fs::path folder;
  std::string why;
  if (!MakeTryFolder(folder, why)) {
    err += "kingsgate-world: cannot make a temporary folder: " + why + "\n";
    StopCatchingStopRequests();
    return kExitUsage;
  }
  int status = kExitUsage;
  try {
    status = RunBuild(source, (folder / "world").string(), strict, out, err);
    if (status == kExitClean && CaughtStopRequest() == 0) {
      status = Play(game, folder, adventure, err);
    }
  } catch (...) {
    // Out of memory on a giant source: the folder still goes.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    StopCatchingStopRequests();
    throw;
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (ec) {
    err += "kingsgate-world: cannot remove the temporary folder " + ShowText(folder.string()) +
           ": " + ec.message() + "\n";
  }
  StopCatchingStopRequests();
  return status;
}
