// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// kingsgate-world: checks, builds and pictures a world with the game's own loaders.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/shown_text.h"
#include "worldtool/tool_device.h"
#include "worldtool/world_check.h"
#include "worldtool/world_tool.h"

int main(int argc, char** argv) {
  ToolDevice device;
  InstallConsoleDevice(&device);
  std::string out;
  std::string err;
  int status = RunWorldTool(argc, argv, out, err);
  InstallConsoleDevice(nullptr);
  // The report is the tool's whole output: when it cannot be written (a full
  // disk, a closed pipe) the run has failed whatever it found, and says so
  // apart from a world's errors.
  errno = 0;
  const bool written =
      std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
  if (!written) {
    const int error = errno;
    err += std::string("kingsgate-world: cannot write the output: ") +
           (error != 0 ? std::strerror(error) : "write error") + "\n";
    status = kExitUsage;
  }
  // Every message is made to be shown already; what an argument put in one
  // unshown (the usage lines quote what was typed) is shown here.
  std::fputs(ShowText(err, true).c_str(), stderr);
  return status;
}
