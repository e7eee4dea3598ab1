// SPDX-License-Identifier: MIT

// This opens a new pseudo-terminal with both of its ends; it is the one way the tests open one.
#pragma once

namespace tevlan::testing {

class PseudoTerminalPair {
 public:
  // Of `rows` by `columns`; 0 by 0 is a terminal that does not tell its size. Both ends are
  // closed on exec, and neither becomes anyone's controlling terminal. Throws std::system_error
  // when the system has no pseudo-terminal to give.
  PseudoTerminalPair(int rows, int columns);
  // Closes the ends still open.
  ~PseudoTerminalPair();
  PseudoTerminalPair(const PseudoTerminalPair&) = delete;
  PseudoTerminalPair& operator=(const PseudoTerminalPair&) = delete;

  // The end a terminal sits at: what is written on the device is read here, and the keys
  // typed are written here. -1 once closed.
  [[nodiscard]] int controller() const { return controller_; }
  // The terminal device a program reads from and draws on. -1 once closed.
  [[nodiscard]] int device() const { return device_; }

  void CloseController();
  void CloseDevice();
  // The size the device reports from now on; a process group in the foreground is told with
  // SIGWINCH.
  void Resize(int rows, int columns) const;

 private:
  int controller_ = -1;
  int device_ = -1;
};

}  // namespace tevlan::testing
