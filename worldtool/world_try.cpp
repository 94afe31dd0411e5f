// Trying a world: built, checked and played in a folder of its own.
#include "worldtool/world_try.h"

#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "console/device.h"
#include "worldtool/tool_platform.h"
#include "worldtool/world_build.h"
#include "worldtool/world_check.h"

namespace {

namespace fs = std::filesystem;

constexpr char kGameName[] = "kingsgate";
constexpr size_t kFolderCapacity = 4096;
constexpr int kFolderAttempts = 100;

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
// enter. A name that is taken (by anything, a link included) is drawn again.
bool MakePrivateFolder(fs::path& folder, std::string& why) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  std::random_device entropy;
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    folder = base / ("kingsgate-try-" + std::to_string(entropy()));
    if (!fs::create_directory(folder, ec)) {
      if (!ec || ec == std::errc::file_exists) continue;
      why = base.string() + ": " + ec.message();
      return false;
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (!ec) return true;
    why = ec.message();
    fs::remove(folder, ec);
    return false;
  }
  why = "every name tried is taken";
  return false;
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
    err += "kingsgate-world: cannot start " + game + ": " + reason + "\n";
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
  fs::path folder;
  std::string why;
  if (!MakePrivateFolder(folder, why)) {
    err += "kingsgate-world: cannot make a temporary folder: " + why + "\n";
    return kExitUsage;
  }
  int status = RunBuild(source, (folder / "world").string(), strict, out, err);
  if (status == kExitClean) status = Play(game, folder, adventure, err);
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (ec) {
    err += "kingsgate-world: cannot remove the temporary folder " + folder.string() + ": " +
           ec.message() + "\n";
  }
  return status;
}
