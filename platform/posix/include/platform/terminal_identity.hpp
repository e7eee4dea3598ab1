// SPDX-License-Identifier: MIT

// These say whether a descriptor is a terminal, whether two descriptors reach the same one,
// and whether the process's job has its terminal's foreground.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

namespace tevlan {

inline bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

// A terminal that is not the process's controlling one has no jobs taking turns on it, so it
// counts as in the foreground. Only async-signal-safe calls are made.
inline bool InForegroundOf(int fd) noexcept {
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

inline bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  return first.st_rdev == second.st_rdev;
}

}  // namespace tevlan
