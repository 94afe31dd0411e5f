// A world folder to a link and back.
#include "worldtool/world_link.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>
#include <vector>

#include "console/device.h"
#include "worldtool/world_archive.h"
#include "worldtool/world_check.h"
#include "worldtool/world_files.h"

namespace {

namespace fs = std::filesystem;

// The files the game reads from a world folder, in the order of their paths:
// the world's own and the adventure's placements when there are any.
bool ReadWorldFolder(const std::string& folder, std::vector<ArchivedFile>& files,
                     std::string& why) {
  std::vector<const WorldFile*> wanted;
  for (const WorldFile& file : WorldFiles()) wanted.push_back(&file);
  wanted.push_back(&PlacementFile());
  for (const WorldFile* file : wanted) {
    const fs::path path = fs::path(folder) / file->relative;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) continue;  // the check said what a missing one means
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (!in.good() && !in.eof()) {
      why = "cannot read " + path.string();
      return false;
    }
    files.push_back({file->relative, bytes});
  }
  std::sort(files.begin(), files.end(),
            [](const ArchivedFile& a, const ArchivedFile& b) { return a.path < b.path; });
  return true;
}

bool HoldsWorld(const std::vector<ArchivedFile>& files) {
  return std::any_of(files.begin(), files.end(), [](const ArchivedFile& file) {
    return file.path.compare(0, 9, "map_form/") == 0;
  });
}

}  // namespace

int RunLink(const std::string& folder, bool adventure, const std::string& page, std::string& out,
            std::string& err) {
  std::string report;
  const int status = RunCheck({folder}, false, report, err);
  if (status == kExitUsage) return status;
  if (status == kExitErrors) {
    err += report + "kingsgate-world: " + folder + " has errors: no link is made\n";
    return status;
  }
  std::vector<ArchivedFile> files;
  std::string why;
  if (!ReadWorldFolder(folder, files, why)) {
    err += "kingsgate-world: " + why + "\n";
    return kExitUsage;
  }
  out += MakeWorldLink(files, adventure, page) + "\n";
  return kExitClean;
}

int RunOpen(const std::string& link, const std::string& folder, std::string& out,
            std::string& err) {
  std::string text = link;
  if (link == "-") text.assign(std::istreambuf_iterator<char>(std::cin), {});
  WorldLink world;
  std::string why;
  if (!ReadWorldLink(text, world, why)) {
    err += "kingsgate-world: " + why + "\n";
    return kExitUsage;
  }
  if (!HoldsWorld(world.files)) {
    err += "kingsgate-world: the link holds no world (no map_form/)\n";
    return kExitUsage;
  }
  // A folder made now is the tool's own: nothing of the user's is in it to
  // be written over, and it can go again if writing fails.
  std::error_code ec;
  if (!fs::create_directory(folder, ec)) {
    err += "kingsgate-world: cannot make the folder " + folder + ": " +
           (ec ? ec.message() : "it exists already; open writes a new folder") + "\n";
    return kExitUsage;
  }
  for (const ArchivedFile& file : world.files) {
    const fs::path path = fs::path(folder) / file.path;
    char reason[kFileErrorSize] = "";
    fs::create_directories(path.parent_path(), ec);
    if (ec ||
        !WriteFileAtomically(path.string().c_str(), file.bytes.data(), file.bytes.size(), reason)) {
      err += "kingsgate-world: cannot write " + path.string() + ": " +
             (ec ? ec.message() : std::string(reason)) + "\n";
      fs::remove_all(folder, ec);
      return kExitUsage;
    }
  }
  out += folder + ": " + std::to_string(world.files.size()) + " files from the link" +
         (world.adventure ? ", which plays the adventure" : "") + "\n";
  return RunCheck({folder}, false, out, err);
}
