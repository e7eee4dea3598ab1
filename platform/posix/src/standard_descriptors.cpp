#include "platform/standard_descriptors.hpp"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tevlan {
namespace {

bool IsOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

}  // namespace

void OpenClosedStandardDescriptors() noexcept {
  for (const int fd : std::array{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (IsOpen(fd)) continue;
    // The lowest free descriptor is this one, since those below it are open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened < 0 || opened == fd) continue;
    dup2(opened, fd);
    close(opened);
  }
}

}  // namespace tevlan
