// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the reader of world links and archives. The first byte chooses what
// the rest is: 0 a ustar archive, 1 raw DEFLATE of one, 2 the text of a link.
// Properties: the reader answers with a world or a reason, never anything
// else; a world it gives keeps to the rules (clean relative paths, no more
// and no larger files than a world has); and written again as a link, that
// world reads back the same.
#include <string>

#include "fuzz/fuzz_support.h"
#include "worldtool/world_archive.h"

namespace {

bool Clean(const std::string& path) {
  if (path.empty() || path.size() > kMostArchivedPath || path[0] == '/') return false;
  if (path.find("..") != std::string::npos || path.find("//") != std::string::npos) return false;
  for (const char c : path) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-' || c == '/';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input = {data, size};
  const uint8_t mode = input.Byte() % 3;
  const uint8_t* rest;
  const size_t length = input.Take(size, &rest);
  const std::string bytes(reinterpret_cast<const char*>(rest), length);
  std::string why;
  WorldLink world;
  bool read;
  if (mode == 0) {
    read = ReadWorldTar(bytes, world.files, why);
  } else if (mode == 1) {
    std::string tar;
    read = InflateBytes(bytes, kMostArchiveBytes, tar, why) && ReadWorldTar(tar, world.files, why);
  } else {
    read = ReadWorldLink(bytes, world, why);
  }
  if (!read) {
    fuzz::Check(!why.empty(), "a refusal says why");
    return 0;
  }
  fuzz::Check(world.files.size() <= static_cast<size_t>(kMostArchivedFiles), "few enough files");
  for (const ArchivedFile& file : world.files) {
    fuzz::Check(Clean(file.path), "a clean relative path");
    fuzz::Check(file.bytes.size() <= kMostArchivedFileBytes, "a file no larger than a world's");
  }
  WorldLink again;
  fuzz::Check(ReadWorldLink(MakeWorldLink(world.files, false, ""), again, why), "read again");
  fuzz::Check(again.files.size() == world.files.size(), "the same files again");
  for (size_t i = 0; i < world.files.size(); ++i) {
    fuzz::Check(again.files[i].path == world.files[i].path, "the same path again");
    fuzz::Check(again.files[i].bytes == world.files[i].bytes, "the same bytes again");
  }
  return 0;
}
