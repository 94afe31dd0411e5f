// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Checking a whole world.
#include "worldtool/world_check.h"

#include "worldtool/report.h"
#include "worldtool/world_rules.h"

// Loads a world, runs the rules that span its files and turns the report's counts into an exit
// status; this form starts from an empty report of its own.
int RunCheck(const ShownFolders& folders, bool strict, std::string& out, std::string& err) {
  Report report;
  return RunCheck(folders, strict, report, out, err);
}

int RunCheck(const ShownFolders& folders, bool strict, Report& report, std::string& out,
             std::string& err) {
  WorldFacts facts;
  if (!LoadWorld(folders, facts, report, err)) return kExitUsage;
  CheckWorldRules(facts, report);
  out += report.Lines();
  const bool failed = report.Errors() > 0 || (strict && report.Warnings() > 0);
  std::string summary = report.Summary(folders.world);
  if (strict && report.Warnings() > 0) {
    // Goes in just before the summary's last character, which therefore still ends the line. The
    // summary must not be empty, or the position would wrap round and the insert would throw.
    summary.insert(summary.size() - 1, ", which --strict counts as errors");
  }
  out += summary;
  return failed ? kExitErrors : kExitClean;
}
