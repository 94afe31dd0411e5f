// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Whether a document is well-formed XML, as a real parser reads it: Python's
// expat-based parser, the one the browser tests read pictures with too.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace test {

// Writes `xml` to `scratchFile` (in the working directory) and parses it.
inline ::testing::AssertionResult IsWellFormedXml(const std::string& xml,
                                                  const std::string& scratchFile = "parsed.xml") {
  {
    std::ofstream out(scratchFile, std::ios::binary);
    out << xml;
  }
  const std::string command =
      "python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " +
      scratchFile + " 2>&1";
  FILE* parser = popen(command.c_str(), "r");
  if (parser == nullptr) return ::testing::AssertionFailure() << "python3 could not be started";
  std::string complaint;
  char buffer[256];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, parser)) > 0;)
    complaint.append(buffer, n);
  const int status = pclose(parser);
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not well-formed XML: " << complaint;
}

}  // namespace test
