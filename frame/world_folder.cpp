// Choosing the world's folder, and the user's copy of the installed world.
#include "frame/world_folder.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "console/device.h"
#include "console/shown_text.h"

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
// What a world is: the folders its files are read from. The copy takes these
// and nothing else of the folder it comes from (on Windows that folder is the
// program's own, with the program and its read-me beside the world).
constexpr const char* kWorldFolders[] = {kAreaFolder, "map_info", "Hero_Info", "Enemy_Info",
                                         "Abilities"};
constexpr char kUserFolderName[] = "kingsgate";
constexpr char kUserWorldName[] = "world";
// A copy is made under this name beside its place and renamed there when
// whole, so an interrupted copy never passes for a world.
constexpr char kPartialSuffix[] = ".partial";
constexpr size_t kPathCapacity = 4096;

// Paths come and go as narrow strings: UTF-8 on Windows, where the standard
// library's narrow paths are (and its narrow constructor is not), and bytes
// passed through on POSIX.
fs::path PathOf(std::string_view text) {
  return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// A path as the player reads it: in the system's one separator style.
std::string TextOf(fs::path path) {
  path.make_preferred();
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A path for a message on the terminal: shown by ShowText.
std::string ShownOf(const fs::path& path) { return ShowText(TextOf(path)); }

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
  std::fprintf(stderr, "kingsgate: %s %s: %s\n", what, ShownOf(folder).c_str(),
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
  if (!error) fs::create_directory(partial, error);
  for (const char* folder : kWorldFolders) {
    std::error_code missing;
    // A folder the installation lacks is reported by name when its files are read.
    if (error || !fs::exists(from / folder, missing)) continue;
    fs::copy(from / folder, partial / folder, fs::copy_options::recursive, error);
  }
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
                 ShownOf(from).c_str(), ShownOf(to).c_str(), error.message().c_str());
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
    fs::path beside = (PathOf(executable) / KINGSGATE_WORLD_FROM_BINARY).lexically_normal();
    // The program's own folder ("folder/." normalised) ends in a separator;
    // named without it, it is the same folder to every file call.
    if (!beside.has_filename()) beside = beside.parent_path();
    if (IsInstalledWorld(beside)) return TextOf(beside);
  }
  // Without its own folder the program still finds a world installed where the
  // build put it.
  if (IsInstalledWorld(KINGSGATE_INSTALLED_WORLD)) return KINGSGATE_INSTALLED_WORLD;
  return {};
}

std::string UserWorldFolder() {
  char data[kPathCapacity];
  if (!UserDataFolder(data, sizeof data)) return {};
  return TextOf(PathOf(data) / kUserFolderName / kUserWorldName);
}

bool EnterWorldFolder(const char* named) {
  if (named != nullptr || HoldsWorld(".")) return EnterWorldFolder(named, {}, {});
  return EnterWorldFolder(named, InstalledWorldFolder(), UserWorldFolder());
}

bool EnterWorldFolder(const char* named, const std::string& installed, const std::string& own) {
  if (named != nullptr) return Enter(PathOf(named));
  if (HoldsWorld(".") || installed.empty()) return true;
  if (own.empty()) {
    std::fprintf(stderr,
                 "kingsgate: no world here, and no data folder (HOME or XDG_DATA_HOME) to copy "
                 "the installed world into\n");
    return false;
  }
  std::error_code error;
  const fs::path copy = PathOf(own);
  if (!fs::exists(fs::symlink_status(copy, error)) && !CopyWorld(PathOf(installed), copy)) {
    return false;
  }
  return Enter(copy);
}
