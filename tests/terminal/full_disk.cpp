// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A full disk for tests on POSIX: the file size limit, with its signal ignored
// so a write past it fails with EFBIG instead of ending the process.
#include <sys/resource.h>

#include <csignal>

#include "support/test_support.h"

namespace test {

namespace {
constexpr rlim_t kFullDiskBytes = 8;
}  // namespace

FullDisk::FullDisk() {
  rlimit limit;
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  previousLimit_ = limit.rlim_cur;
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = kFullDiskBytes;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FullDisk::~FullDisk() {
  rlimit limit;
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  limit.rlim_cur = static_cast<rlim_t>(previousLimit_);
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::signal(SIGXFSZ, previousHandler_);
}

bool FullDisk::Possible() { return true; }

}  // namespace test
