// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A world folder to a link and back.
#include "worldtool/world_link.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <system_error>
#include <vector>

#include "console/device.h"
#include "console/shown_text.h"
#include "worldtool/folder_files.h"
#include "worldtool/world_archive.h"
#include "worldtool/world_check.h"
#include "worldtool/world_files.h"

namespace {

namespace fs = std::filesystem;

// The files the game reads from a world folder, in the order of their paths:
// the world's own and the adventure's placements when there are any, read as
// the check reads them (no link out of the folder followed).
bool ReadWorldFolder(const std::string& folder, std::vector<ArchivedFile>& files,
                     std::string& why) {
  char reason[kFileErrorSize] = "";
  const HeldFolder world(OpenFolderForReading(folder.c_str(), reason));
  if (!world.IsOpen()) {
    why = "cannot read the folder " + ShowText(folder) + ": " + reason;
    return false;
  }
  std::vector<const WorldFile*> wanted;
  for (const WorldFile& file : WorldFiles()) wanted.push_back(&file);
  wanted.push_back(&PlacementFile());
  for (const WorldFile* file : wanted) {
    std::string bytes;
    BelowRefusal refusal;
    if (ReadFileBelow(world.Get(), file->relative, true, bytes, refusal)) {
      files.push_back({file->relative, bytes});
    } else if (refusal.problem != BelowProblem::kMissing) {
      why = RefusalText(refusal, folder, file->relative, "the world folder");
      return false;
    }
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
    err += report + "kingsgate-world: " + ShowText(folder) + " has errors: no link is made\n";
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
  // be written over, and it can go again if writing fails. It is written
  // through no link, as build writes.
  std::error_code ec;
  if (!fs::create_directory(folder, ec)) {
    err += "kingsgate-world: cannot make the folder " + ShowText(folder) + ": " +
           (ec ? ec.message() : "it exists already; open writes a new folder") + "\n";
    return kExitUsage;
  }
  BelowRefusal refusal = {};
  const HeldFolder target(OpenFolderForWriting(folder.c_str(), false, refusal));
  for (const ArchivedFile& file : world.files) {
    if (!target.IsOpen() || !WriteFileBelow(target.Get(), file.path.c_str(), file.bytes.data(),
                                            file.bytes.size(), refusal)) {
      err += "kingsgate-world: cannot write " + ShownPath(folder, file.path) + ": " +
             ShowText(refusal.reason) + "\n";
      fs::remove_all(folder, ec);
      return kExitUsage;
    }
  }
  out += ShowText(folder) + ": " + std::to_string(world.files.size()) + " files from the link" +
         (world.adventure ? ", which plays the adventure" : "") + "\n";
  return RunCheck({folder}, false, out, err);
}
