#include "terminal_mode.hpp"

#include <cerrno>

namespace tevlan {
namespace {

int SetAttributes(int fd, const termios& settings) noexcept {
  int result = 0;
  do {
    // Output already sent is drained first; keys typed ahead are kept.
    result = tcsetattr(fd, TCSADRAIN, &settings);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

std::optional<TerminalMode> TerminalMode::Enter(int fd, bool keys, bool drawing) {
  termios found{};
  if (tcgetattr(fd, &found) != 0) return std::nullopt;
  termios run = found;
  if (keys) {
    // Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z and Ctrl-V are keys of the line editor, not of the
    // terminal; a break condition arrives as a null byte.
    run.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    run.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    run.c_cc[VMIN] = 1;
    run.c_cc[VTIME] = 0;
  }
  if (drawing) run.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (SetAttributes(fd, run) != 0) return std::nullopt;
  return TerminalMode(fd, found);
}

void TerminalMode::Restore() const noexcept {
  SetAttributes(fd_, found_);
}

}  // namespace tevlan
