// SPDX-License-Identifier: MIT

#include "platform/standard_descriptors.hpp"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/descriptor_io.hpp"

namespace tevlan {
namespace {

// Without a null device (a sandbox, a chroot), standard input is still made an empty input:
// the reading end of a pipe whose writing end is closed at once.
void OpenEmptyInput() noexcept {
  std::array<int, 2> ends{-1, -1};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) return;
  // Descriptor 0 was the lowest free one, so the reading end is there.
  if (ends[0] == STDIN_FILENO) fcntl(STDIN_FILENO, F_SETFD, 0);
  close(ends[1]);
}

}  // namespace

void OpenClosedStandardDescriptors() noexcept {
  for (const int fd : std::array{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (IsOpen(fd)) continue;
    // The lowest free descriptor is this one, since those below it are open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened < 0) {
      // A closed output stays closed: what is written there is dropped all the same.
      if (fd == STDIN_FILENO) OpenEmptyInput();
      continue;
    }
    if (opened == fd) continue;
    dup2(opened, fd);
    close(opened);
  }
}

}  // namespace tevlan
