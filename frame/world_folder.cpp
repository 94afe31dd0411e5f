// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Choosing the world's folder, and the user's copy of the installed world.
#include "frame/world_folder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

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
// A fresh copy is made beside the old one, which waits under the other name
// until the fresh one is in place.
constexpr char kFreshSuffix[] = ".new";
constexpr char kReplacedSuffix[] = ".replaced";
// Beside the copy: which installed world it was made from, and which
// installed world the player was last told of (see CheckUpgrade).
constexpr char kOriginSuffix[] = ".origin";
// A copy the player changed, set aside by --reset-world as world.kept-N.
constexpr char kKeptSuffix[] = ".kept-";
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

// ---------------------------------------------------------------------------
// Following upgrades
//
// A copy remembers which installed world it was made from by a digest of
// that world's files. When the installed world's digest differs at a start
// (a newer version was installed), a copy whose own digest is still the one
// it was made with is the player's in name only and is made again; a copy
// the player changed stays theirs, and the game says so once for each
// installed world it has not told of.

// FNV-1a, 64 bits: enough to tell one version of a world from another; the
// files are not hostile here, only compared with their own earlier state.
struct Digest {
  uint64_t value = 14695981039346656037ull;
  void Add(const char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
      value ^= static_cast<unsigned char>(bytes[i]);
      value *= 1099511628211ull;
    }
  }
};

// Every file of the world's folders under `root`, by path and content, in
// the order of their paths. Folders the world lacks add nothing.
std::string DigestOfWorld(const fs::path& root) {
  std::vector<std::string> files;
  for (const char* folder : kWorldFolders) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root / folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      std::error_code ignored;
      if (!it->is_regular_file(ignored)) continue;
      const std::u8string name = it->path().lexically_relative(root).generic_u8string();
      files.emplace_back(name.begin(), name.end());
    }
  }
  std::sort(files.begin(), files.end());
  Digest digest;
  std::vector<char> bytes;
  for (const std::string& name : files) {
    digest.Add(name.c_str(), name.size() + 1);
    std::ifstream in(root / PathOf(name), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string size = std::to_string(bytes.size()) + (in.bad() ? "!" : "");
    digest.Add(size.c_str(), size.size() + 1);
    digest.Add(bytes.data(), bytes.size());
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, digest.value);
  return text;
}

// What the record beside a copy says: the digest of the installed world it
// was made from, and of the installed world the player was last told of.
struct Origin {
  std::string copied;
  std::string told;
};

fs::path OriginPath(const fs::path& copy) {
  fs::path origin = copy;
  origin += kOriginSuffix;
  return origin;
}

Origin ReadOrigin(const fs::path& copy) {
  Origin origin;
  std::ifstream in(OriginPath(copy));
  std::string word;
  while (in >> word) {
    if (word == "copied") in >> origin.copied;
    if (word == "told") in >> origin.told;
  }
  return origin;
}

// Losing the record only costs a notice or a refresh later; the copy itself
// is whole either way.
void WriteOrigin(const fs::path& copy, const Origin& origin) {
  std::string text = "copied " + origin.copied + "\n";
  if (!origin.told.empty()) text += "told " + origin.told + "\n";
  WriteFileAtomically(TextOf(OriginPath(copy)).c_str(), text.data(), text.size());
}

// Copies the installed world to `copy`, which must not exist, and records
// where it came from.
bool CopyAndRecord(const fs::path& installed, const fs::path& copy) {
  if (!CopyWorld(installed, copy)) return false;
  WriteOrigin(copy, {DigestOfWorld(installed), ""});
  return true;
}

// Puts a fresh copy of the installed world in place of `copy`, whose files
// go to `aside` (which must not exist) or, when `aside` is empty, away.
bool ReplaceCopy(const fs::path& installed, const fs::path& copy, const fs::path& aside) {
  fs::path fresh = copy;
  fresh += kFreshSuffix;
  std::error_code error;
  fs::remove_all(fresh, error);
  if (!CopyWorld(installed, fresh)) return false;
  fs::path old = aside;
  if (old.empty()) {
    old = copy;
    old += kReplacedSuffix;
    fs::remove_all(old, error);
  }
  fs::rename(copy, old, error);
  if (!error) {
    fs::rename(fresh, copy, error);
    std::error_code ignored;
    if (error) fs::rename(old, copy, ignored);  // the player keeps the copy they had
  }
  if (error) {
    std::error_code ignored;
    fs::remove_all(fresh, ignored);
    Complain("cannot replace the copy of the world", copy, error);
    return false;
  }
  if (aside.empty()) fs::remove_all(old, error);
  WriteOrigin(copy, {DigestOfWorld(installed), ""});
  return true;
}

// At a start that plays the copy: brings an untouched copy up to the
// installed world, or tells once of a newer world beside a changed copy.
bool CheckUpgrade(const fs::path& installed, const fs::path& copy) {
  Origin origin = ReadOrigin(copy);
  const std::string now = DigestOfWorld(installed);
  if (origin.copied == now) return true;
  const std::string held = DigestOfWorld(copy);
  if (held == now) {
    // Made before copies kept a record, or changed to just what is installed.
    WriteOrigin(copy, {now, ""});
    return true;
  }
  if (!origin.copied.empty() && held == origin.copied) {
    // A refresh that fails (a full disk) leaves the copy as it was, to play.
    ReplaceCopy(installed, copy, {});
    return true;
  }
  if (origin.told != now) {
    std::fprintf(stderr,
                 "kingsgate: a newer world is installed in %s; your changed copy %s is kept "
                 "(kingsgate --reset-world takes the new one)\n",
                 ShownOf(installed).c_str(), ShownOf(copy).c_str());
    origin.told = now;
    WriteOrigin(copy, origin);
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
  if (!fs::exists(fs::symlink_status(copy, error))) {
    if (!CopyAndRecord(PathOf(installed), copy)) return false;
  } else if (!CheckUpgrade(PathOf(installed), copy)) {
    return false;
  }
  return Enter(copy);
}

bool ResetUserWorld() { return ResetUserWorld(InstalledWorldFolder(), UserWorldFolder()); }

bool ResetUserWorld(const std::string& installed, const std::string& own) {
  if (installed.empty()) {
    std::fprintf(stderr, "kingsgate: no world is installed to copy anew\n");
    return false;
  }
  if (own.empty()) {
    std::fprintf(stderr,
                 "kingsgate: no data folder (HOME or XDG_DATA_HOME) to copy the installed "
                 "world into\n");
    return false;
  }
  const fs::path from = PathOf(installed);
  const fs::path copy = PathOf(own);
  std::error_code error;
  if (!fs::exists(fs::symlink_status(copy, error))) return CopyAndRecord(from, copy);
  // What the player changed is set aside, never thrown away.
  const std::string held = DigestOfWorld(copy);
  if (held == DigestOfWorld(from) || held == ReadOrigin(copy).copied) {
    return ReplaceCopy(from, copy, {});
  }
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = copy;
    aside += kKeptSuffix + std::to_string(n);
    if (!fs::exists(fs::symlink_status(aside, error))) break;
  }
  if (!ReplaceCopy(from, copy, aside)) return false;
  std::fprintf(stderr, "kingsgate: your changed copy of the world is kept as %s\n",
               ShownOf(aside).c_str());
  return true;
}
