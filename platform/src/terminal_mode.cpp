#include "terminal_mode.hpp"

#include <cerrno>

#include <sys/ioctl.h>

namespace tevlan {
namespace {

// Output already sent is drained first in either case.
int SetAttributes(int fd, int when, const termios& settings) noexcept {
  int result = 0;
  do {
    result = tcsetattr(fd, when, &settings);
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
  // Keys typed before the run are the run's type-ahead, so they are kept.
  if (SetAttributes(fd, TCSADRAIN, run) != 0) return std::nullopt;
  int queued = 0;
  if (!keys || ioctl(fd, FIONREAD, &queued) != 0 || queued < 0) queued = 0;
  return TerminalMode(fd, found, keys, static_cast<std::size_t>(queued));
}

std::optional<TerminalMode> TerminalMode::EnterLineMode(int fd) {
  termios found{};
  if (tcgetattr(fd, &found) != 0) return std::nullopt;
  termios run = found;
  run.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  if (SetAttributes(fd, TCSADRAIN, run) != 0) return std::nullopt;
  // The terminal hands over whole lines, which the run reads as they are.
  return TerminalMode(fd, found, true, 0);
}

bool TerminalMode::found_enter_as_line_feed() const {
  return (found_.c_iflag & ICRNL) != 0 && (found_.c_iflag & IGNCR) == 0;
}

// What the run never read was typed for the run, not for whoever reads the terminal next.
void TerminalMode::Restore() const noexcept {
  SetAttributes(fd_, reads_keys_ ? TCSAFLUSH : TCSADRAIN, found_);
}

}  // namespace tevlan
