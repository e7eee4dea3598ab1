// SPDX-License-Identifier: MIT

#include "pseudo_terminal.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tevlan::testing {
namespace {

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  // The -1 makes a second call do nothing, so the destructor can follow an explicit close without
  // closing a number that the system has since given to another file.
  fd = -1;
}

}  // namespace

PseudoTerminalPair::PseudoTerminalPair(int rows, int columns) {
  winsize size{.ws_row = static_cast<unsigned short>(rows),
               .ws_col = static_cast<unsigned short>(columns),
               .ws_xpixel = 0,
               .ws_ypixel = 0};
  if (openpty(&controller_, &device_, nullptr, nullptr, &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "no pseudo-terminal");
  }
  // openpty takes no close-on-exec flag, so it is set here. Copies made with dup or dup2 do not
  // inherit it, which is how a child can keep the terminal through exec while these two
  // descriptors go.
  fcntl(controller_, F_SETFD, FD_CLOEXEC);
  fcntl(device_, F_SETFD, FD_CLOEXEC);
}

PseudoTerminalPair::~PseudoTerminalPair() {
  CloseDevice();
  CloseController();
}

void PseudoTerminalPair::CloseController() {
  CloseIfOpen(controller_);
}

void PseudoTerminalPair::CloseDevice() {
  CloseIfOpen(device_);
}

void PseudoTerminalPair::Resize(int rows, int columns) const {
  const winsize size{.ws_row = static_cast<unsigned short>(rows),
                     .ws_col = static_cast<unsigned short>(columns),
                     .ws_xpixel = 0,
                     .ws_ypixel = 0};
  ioctl(controller_, TIOCSWINSZ, &size);
}

}  // namespace tevlan::testing
