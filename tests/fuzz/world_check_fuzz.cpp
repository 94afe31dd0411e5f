// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Fuzzes the world tool's reading of a world: the input's first byte picks
// one of the shipped world's files, in the order of their paths, the rest
// is that file, in any bytes. The check's readers load the world with the
// game's loaders, look at each file and at each entry of the adventure's
// placements (the rules over the whole world are left out: they take a
// tenth of a second an input here). Property: nothing the tool says on
// standard output or error holds a byte a terminal acts on, whatever the
// file held.
#include <string>

#include "fuzz/fuzz_support.h"
#include "worldtool/placement_check.h"
#include "worldtool/report.h"
#include "worldtool/tool_device.h"
#include "worldtool/world_load.h"

namespace {
fuzz::CopiedFolder gWorld;
ToolDevice gDevice;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  gWorld.Copy(KINGSGATE_SOURCE_DIR "/data", "world");
  InstallConsoleDevice(&gDevice);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t pick = data[0] % gWorld.files.size();
  const std::string path = gWorld.Path(gWorld.files[pick]);
  fuzz::WriteInput(path.c_str(), data + 1, size - 1);
  Report report;
  WorldFacts facts;
  std::string err;
  fuzz::Check(LoadWorld({gWorld.folder}, facts, report, err), "the world's folder is entered");
  CheckPlacements(facts, report, nullptr);
  fuzz::Check(fuzz::OnlyText(report.Lines() + report.Summary(gWorld.folder)),
              "no byte of the report is one a terminal acts on");
  fuzz::Check(fuzz::OnlyText(err), "no byte of an error is one a terminal acts on");
  const std::string& before = gWorld.contents[pick];
  fuzz::WriteInput(path.c_str(), reinterpret_cast<const uint8_t*>(before.data()), before.size());
  return 0;
}
