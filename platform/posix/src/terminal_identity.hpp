// Whether a descriptor is a terminal, and whether two descriptors reach the same one.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

namespace tevlan {

inline bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

inline bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  return first.st_rdev == second.st_rdev;
}

}  // namespace tevlan
