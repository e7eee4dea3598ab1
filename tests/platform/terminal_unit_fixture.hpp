// SPDX-License-Identifier: MIT

// This fixture gives a pseudo-terminal to draw on, as the terminal code under test sees it, with
// the test at its other end.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "pseudo_terminal.hpp"

namespace tevlan::testing_terminal {

class PseudoTerminal {
 public:
  PseudoTerminal(int rows, int columns) : ends_(rows, columns) {
    termios raw{};
    tcgetattr(device(), &raw);
    cfmakeraw(&raw);
    tcsetattr(device(), TCSANOW, &raw);
  }

  // The program draws on this end.
  [[nodiscard]] int device() const { return ends_.device(); }
  // The terminal sits at this end: what the program wrote is read here, and keys are written here.
  [[nodiscard]] int controller() const { return ends_.controller(); }

  void Resize(int rows, int columns) const { ends_.Resize(rows, columns); }
  // The terminal hangs up when its side goes away.
  void CloseController() { ends_.CloseController(); }

  // SentBeforeMark reads everything written so far up to a mark written after it, so that nothing
  // is left behind for the next read and nothing is waited for that will not come.
  [[nodiscard]] std::string SentBeforeMark() const {
    constexpr std::string_view kMark = "\x02mark\x03";
    if (write(device(), kMark.data(), kMark.size()) != static_cast<ssize_t>(kMark.size())) {
      ADD_FAILURE() << "the mark could not be written";
      return {};
    }
    std::string bytes;
    std::array<char, 4096> chunk{};
    while (!bytes.ends_with(kMark)) {
      pollfd readable{controller(), POLLIN, 0};
      if (poll(&readable, 1, kMarkWaitMs) <= 0) {
        ADD_FAILURE() << "the mark did not come through";
        return bytes;
      }
      const ssize_t got = read(controller(), chunk.data(), chunk.size());
      if (got <= 0) {
        ADD_FAILURE() << "the terminal closed before the mark";
        return bytes;
      }
      bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    bytes.resize(bytes.size() - kMark.size());
    return bytes;
  }

  // Sent gives everything written so far. It waits `settle_ms` for the bytes to come through, and
  // longer for the first byte, because a process just started, under an emulator or on a busy
  // machine, may take a while to write anything.
  [[nodiscard]] std::string Sent(int settle_ms = 50, int first_byte_ms = 5000) const {
    std::string bytes;
    std::array<char, 4096> chunk{};
    pollfd readable{controller(), POLLIN, 0};
    while (poll(&readable, 1, bytes.empty() ? first_byte_ms : settle_ms) > 0) {
      const ssize_t got = read(controller(), chunk.data(), chunk.size());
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

  ::tevlan::testing::PseudoTerminalPair ends_;
};

// Pending takes what `fd` holds to be read within a short wait.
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
