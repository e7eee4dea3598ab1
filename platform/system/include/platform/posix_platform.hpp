// SPDX-License-Identifier: MIT

// The POSIX platform is what a real run on Linux reaches: the standard streams and the process
// environment, and the console screen and keyboard where the run has a terminal.
#pragma once

#include <memory>

#include "platform/platform.hpp"
#include "platform/terminal_console.hpp"

namespace tevlan {

class PosixStreams;

class PosixPlatform {
 public:
  // Open takes the terminal for the run: it reaches the terminal, reads what it can do, sets
  // its mode, and makes the screen, keyboard and streams on it, in that order. It throws
  // std::system_error when the terminal the run needs refuses the run's mode, and gives back
  // what it had taken by then.
  static PosixPlatform Open();
  ~PosixPlatform();
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  [[nodiscard]] Platform& platform() { return platform_; }
  // Close sends what the screen and the output hold and gives the terminal back. It throws
  // std::system_error when the terminal would not take its settings back, then OutputLost when
  // standard output could not be written. The destructor does the same, silently.
  void Close();

 private:
  PosixPlatform(TerminalConsole console, std::unique_ptr<PosixStreams> streams,
                std::unique_ptr<Process> process);

  // The console comes before the streams, because where standard output is the terminal in
  // line mode the streams write through the console's calls and flush through them at the end.
  TerminalConsole console_;
  std::unique_ptr<PosixStreams> streams_;
  std::unique_ptr<Process> process_;
  Platform platform_;
};

}  // namespace tevlan
