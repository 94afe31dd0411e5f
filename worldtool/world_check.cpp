// Checking a whole world.
#include "worldtool/world_check.h"

#include "worldtool/report.h"
#include "worldtool/world_load.h"
#include "worldtool/world_rules.h"

int RunCheck(const std::string& folder, std::string& out, std::string& err) {
  Report report;
  WorldFacts facts;
  if (!LoadWorld(folder, facts, report, err)) return kExitUsage;
  CheckWorldRules(facts, report);
  out += report.Lines();
  out += report.Summary(folder);
  return report.Errors() > 0 ? kExitErrors : kExitClean;
}
