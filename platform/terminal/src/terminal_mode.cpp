// SPDX-License-Identifier: MIT

#include "terminal_mode.hpp"

#include <cerrno>
#include <ctime>

#include <sys/ioctl.h>

#include "refused_settings.hpp"

namespace tevlan {
namespace {

// An interrupted or busy terminal is asked again, a few times and not for ever, because a restore
// runs on the way out, also from a signal handler, and must end.
constexpr int kAttempts = 8;
constexpr long kBusyPauseNs = 10'000'000;

// Output already sent is drained first in either case. Only async-signal-safe calls are made.
bool SetAttributes(int fd, int when, const termios& settings) noexcept {
  for (int attempt = 1;; ++attempt) {
    if (tcsetattr(fd, when, &settings) == 0) return true;
    const int error = errno;
    if ((error != EINTR && error != EAGAIN) || attempt == kAttempts) return false;
    if (error == EAGAIN) {
      const timespec pause{0, kBusyPauseNs};
      nanosleep(&pause, nullptr);
    }
  }
}

void SetKeysMode(termios& run) {
  // Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z and Ctrl-V are keys of the line editor, not of the terminal, and
  // a break condition arrives as a null byte.
  run.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  run.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  run.c_cc[VMIN] = 1;
  run.c_cc[VTIME] = 0;
}

bool SameSettings(const termios& a, const termios& b) noexcept {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag || cfgetispeed(&a) != cfgetispeed(&b) ||
      cfgetospeed(&a) != cfgetospeed(&b)) {
    return false;
  }
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<TerminalMode> TerminalMode::Enter(int fd, RunSettings settings) {
  termios found{};
  if (tcgetattr(fd, &found) != 0) return std::nullopt;
  termios run = found;
  if (settings.keys) SetKeysMode(run);
  if (settings.drawing) run.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Keys typed before the run are the run's type-ahead, so they are kept.
  if (!SetAttributes(fd, TCSADRAIN, run)) {
    throw TerminalRefused(errno, kSettingsRefused);
  }
  int queued = 0;
  if (!settings.keys || ioctl(fd, FIONREAD, &queued) != 0 || queued < 0) queued = 0;
  return TerminalMode({.fd = fd,
                       .found = found,
                       .run = run,
                       .reads_keys = settings.keys,
                       .queued_at_entry = static_cast<std::size_t>(queued)});
}

std::optional<TerminalMode> TerminalMode::EnterLineMode(int fd) {
  termios found{};
  if (tcgetattr(fd, &found) != 0) return std::nullopt;
  termios run = found;
  run.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  if (!SetAttributes(fd, TCSADRAIN, run)) {
    throw TerminalRefused(errno, kSettingsRefused);
  }
  // The terminal hands over whole lines, which the run reads as they are.
  return TerminalMode({.fd = fd, .found = found, .run = run, .reads_keys = true});
}

std::optional<TerminalMode> TerminalMode::EnterForWait(int fd, WaitSettings wait,
                                                       const TerminalMode* run,
                                                       UnreadInput unread) noexcept {
  termios now{};
  if (run != nullptr) {
    now = run->in_force_;
  } else if (tcgetattr(fd, &now) != 0) {
    return std::nullopt;
  }
  termios waiting = now;
  if (wait == WaitSettings::kKeys) {
    SetKeysMode(waiting);
  } else {
    waiting.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ISIG);
  }
  if (!SetAttributes(fd, unread == UnreadInput::kDrop ? TCSAFLUSH : TCSADRAIN, waiting)) {
    return std::nullopt;
  }
  return TerminalMode(
      {.fd = fd, .found = run != nullptr ? run->found_ : now, .run = waiting, .reads_keys = true});
}

bool TerminalMode::found_enter_as_line_feed() const {
  return (found_.c_iflag & ICRNL) != 0 && (found_.c_iflag & IGNCR) == 0;
}

// What the run never read was typed for the run, not for whoever reads the terminal next.
bool TerminalMode::Restore(UnreadInput unread) const noexcept {
  termios now{};
  if (tcgetattr(fd_, &now) == 0 && !SameSettings(now, in_force_)) return true;
  const bool drop = reads_keys_ && unread == UnreadInput::kDrop;
  return SetAttributes(fd_, drop ? TCSAFLUSH : TCSADRAIN, found_);
}

// Nothing the run sent is waiting behind whoever had the terminal meanwhile, so the settings
// change at once.
bool TerminalMode::Retake() noexcept {
  if (!SetAttributes(fd_, TCSANOW, run_)) return false;
  NoteInForce();
  return true;
}

bool TerminalMode::InForce() const noexcept {
  termios now{};
  return tcgetattr(fd_, &now) == 0 && SameSettings(now, in_force_);
}

void TerminalMode::NoteInForce() noexcept {
  termios now{};
  if (tcgetattr(fd_, &now) == 0) in_force_ = now;
}

}  // namespace tevlan
