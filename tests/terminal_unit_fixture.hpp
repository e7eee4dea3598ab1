// A pseudo-terminal to draw on, as the terminal code under test sees it, with the test at its
// other end.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tevlan::testing_terminal {

class PseudoTerminal {
 public:
  PseudoTerminal(int rows, int columns) {
    controller_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    device_ = open(ptsname(controller_), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(device_, &raw);
    cfmakeraw(&raw);
    tcsetattr(device_, TCSANOW, &raw);
    Resize(rows, columns);
  }
  ~PseudoTerminal() {
    if (device_ >= 0) close(device_);
    if (controller_ >= 0) close(controller_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The end the program draws on.
  [[nodiscard]] int device() const { return device_; }
  // The end the terminal sits at: what the program wrote is read here, keys are written here.
  [[nodiscard]] int controller() const { return controller_; }

  void Resize(int rows, int columns) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(device_, TIOCSWINSZ, &size);
  }

  // Everything written so far, read up to a mark written after it: nothing is left behind for
  // the next read, and nothing is waited for that will not come.
  [[nodiscard]] std::string SentBeforeMark() const {
    constexpr std::string_view kMark = "\x02mark\x03";
    if (write(device_, kMark.data(), kMark.size()) != static_cast<ssize_t>(kMark.size())) {
      ADD_FAILURE() << "the mark could not be written";
      return {};
    }
    std::string bytes;
    std::array<char, 4096> chunk{};
    while (!bytes.ends_with(kMark)) {
      pollfd readable{controller_, POLLIN, 0};
      if (poll(&readable, 1, kMarkWaitMs) <= 0) {
        ADD_FAILURE() << "the mark did not come through";
        return bytes;
      }
      const ssize_t got = read(controller_, chunk.data(), chunk.size());
      if (got <= 0) {
        ADD_FAILURE() << "the terminal closed before the mark";
        return bytes;
      }
      bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    bytes.resize(bytes.size() - kMark.size());
    return bytes;
  }

  // Everything written so far; waits `settle_ms` for the bytes to come through, and longer for
  // the first byte: a process just started, under an emulator or on a busy machine, may take
  // a while to write anything.
  [[nodiscard]] std::string Sent(int settle_ms = 50, int first_byte_ms = 5000) const {
    std::string bytes;
    std::array<char, 4096> chunk{};
    pollfd readable{controller_, POLLIN, 0};
    while (poll(&readable, 1, bytes.empty() ? first_byte_ms : settle_ms) > 0) {
      const ssize_t got = read(controller_, chunk.data(), chunk.size());
      if (got <= 0) {
        ADD_FAILURE() << "the terminal closed before the mark";
        return bytes;
      }
      bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return bytes;
  }

 private:
  static constexpr int kMarkWaitMs = 5000;

  int controller_ = -1;
  int device_ = -1;
};

// What `fd` holds to be read, taken within a short wait.
inline std::string Pending(int fd) {
  std::string bytes;
  std::array<char, 256> chunk{};
  pollfd readable{fd, POLLIN, 0};
  while (poll(&readable, 1, 50) > 0) {
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace tevlan::testing_terminal
