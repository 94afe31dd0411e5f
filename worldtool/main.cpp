// kingsgate-world: checks, builds and pictures a world with the game's own loaders.
#include <cstdio>
#include <string>

#include "worldtool/tool_device.h"
#include "worldtool/world_tool.h"

int main(int argc, char** argv) {
  ToolDevice device;
  InstallConsoleDevice(&device);
  std::string out;
  std::string err;
  const int status = RunWorldTool(argc, argv, out, err);
  InstallConsoleDevice(nullptr);
  // The report is the tool's whole output; a write that fails shows in the status.
  const bool written =
      std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
  std::fputs(err.c_str(), stderr);
  return written ? status : 1;
}
