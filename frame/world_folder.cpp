// Choosing the world's folder, and the user's copy of the installed world.
#include "frame/world_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "console/device.h"

namespace fs = std::filesystem;

// Set by the build: the installed world, relative to the installed program's
// folder and as an absolute path.
#ifndef KINGSGATE_WORLD_FROM_BINARY
#define KINGSGATE_WORLD_FROM_BINARY "../share/kingsgate/world"
#endif
#ifndef KINGSGATE_INSTALLED_WORLD
#define KINGSGATE_INSTALLED_WORLD "/usr/local/share/kingsgate/world"
#endif

namespace {

constexpr char kAreaFolder[] = "map_form";
constexpr char kUserWorldBelowData[] = "kingsgate/world";
// A copy is made under this name beside its place and renamed there when
// whole, so an interrupted copy never passes for a world.
constexpr char kPartialSuffix[] = ".partial";
constexpr size_t kPathCapacity = 4096;

// Anything named map_form, even a broken link, makes a folder a world.
bool HoldsWorld(const fs::path& folder) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(folder / kAreaFolder, error);
  // A folder that cannot be looked into counts as a world: opening its files
  // then reports why.
  return status.type() != fs::file_type::not_found;
}

bool IsInstalledWorld(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder / kAreaFolder, error);
}

void Complain(const char* what, const fs::path& folder, const std::error_code& error) {
  std::fprintf(stderr, "kingsgate: %s %s: %s\n", what, folder.string().c_str(),
               error.message().c_str());
}

// The copied files are the user's to change (the hero file is saved there),
// whatever modes the installed ones had.
void MakeOwnerWritable(const fs::path& root) {
  std::error_code error;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::perms wanted = it->is_directory(error)
                                 ? fs::perms::owner_all
                                 : fs::perms::owner_read | fs::perms::owner_write;
    std::error_code ignored;  // a file left read-only only keeps a later save from working
    fs::permissions(it->path(), wanted, fs::perm_options::add, ignored);
  }
}

bool CopyWorld(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  if (error) {
    Complain("cannot make the folder", to.parent_path(), error);
    return false;
  }
  fs::path partial = to;
  partial += kPartialSuffix;
  fs::remove_all(partial, error);  // what an interrupted copy left; copying over it fails below
  fs::copy(from, partial, fs::copy_options::recursive, error);
  if (!error) {
    MakeOwnerWritable(partial);
    fs::rename(partial, to, error);
  }
  if (error) {
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    // Another start of the game may have made the copy meanwhile.
    if (fs::exists(to, ignored)) return true;
    std::fprintf(stderr, "kingsgate: cannot copy the installed world %s to %s: %s\n",
                 from.string().c_str(), to.string().c_str(), error.message().c_str());
    return false;
  }
  return true;
}

bool Enter(const fs::path& folder) {
  std::error_code error;
  fs::current_path(folder, error);
  if (error) Complain("cannot enter the world folder", folder, error);
  return !error;
}

}  // namespace

std::string InstalledWorldFolder() {
  char executable[kPathCapacity];
  if (ExecutableFolder(executable, sizeof executable)) {
    const fs::path beside = (fs::path(executable) / KINGSGATE_WORLD_FROM_BINARY).lexically_normal();
    if (IsInstalledWorld(beside)) return beside.string();
  }
  // Without its own folder the program still finds a world installed where the
  // build put it.
  if (IsInstalledWorld(KINGSGATE_INSTALLED_WORLD)) return KINGSGATE_INSTALLED_WORLD;
  return {};
}

std::string UserWorldFolder() {
  char data[kPathCapacity];
  if (!UserDataFolder(data, sizeof data)) return {};
  return (fs::path(data) / kUserWorldBelowData).string();
}

bool EnterWorldFolder(const char* named) {
  if (named != nullptr || HoldsWorld(".")) return EnterWorldFolder(named, {}, {});
  return EnterWorldFolder(named, InstalledWorldFolder(), UserWorldFolder());
}

bool EnterWorldFolder(const char* named, const std::string& installed, const std::string& own) {
  if (named != nullptr) return Enter(named);
  if (HoldsWorld(".") || installed.empty()) return true;
  if (own.empty()) {
    std::fprintf(stderr,
                 "kingsgate: no world here, and no data folder (HOME or XDG_DATA_HOME) to copy "
                 "the installed world into\n");
    return false;
  }
  std::error_code error;
  if (!fs::exists(fs::symlink_status(own, error)) && !CopyWorld(installed, own)) return false;
  return Enter(own);
}
