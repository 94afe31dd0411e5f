// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the world tool's reading of world sources: the input's first byte
// picks one of the shipped world's UTF-8 sources, in the order of their
// paths (one past the last is a text file of a mode's own, new), the rest is
// that source. The build converts it and writes the world (what it built is
// checked as world_check reads any file). Property: nothing the tool says on
// standard output or error holds a byte a terminal acts on, whatever the
// source held.
#include <string>

#include "fuzz/fuzz_support.h"
#include "worldtool/tool_device.h"
#include "worldtool/world_build.h"

namespace {
fuzz::CopiedFolder gSources;
ToolDevice gDevice;
constexpr char kOwnFile[] = "mode/own.txt";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  gSources.Copy(KINGSGATE_SOURCE_DIR "/tools/world-source", "src");
  std::filesystem::create_directories("src/mode");
  InstallConsoleDevice(&gDevice);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t pick = data[0] % (gSources.files.size() + 1);
  const bool own = pick == gSources.files.size();
  const std::string path = gSources.Path(own ? kOwnFile : gSources.files[pick]);
  fuzz::WriteInput(path.c_str(), data + 1, size - 1);
  std::string out;
  std::string err;
  ShownFolders shown;
  BuildWorld(gSources.folder, "built", shown, out, err);
  fuzz::Check(fuzz::OnlyText(out), "no byte of the report is one a terminal acts on");
  fuzz::Check(fuzz::OnlyText(err), "no byte of an error is one a terminal acts on");
  if (own) {
    std::filesystem::remove(path);
  } else {
    const std::string& before = gSources.contents[pick];
    fuzz::WriteInput(path.c_str(), reinterpret_cast<const uint8_t*>(before.data()), before.size());
  }
  return 0;
}
