// SPDX-License-Identifier: MIT

// The terminal console holds what a real run has of its terminal: the terminal taken for the
// run, if it reaches one, the screen and keyboard on it, and, where standard output is that
// terminal in line mode, the calls that the standard streams write through. Without a terminal
// the screen shows nothing and the keyboard gives no key.
#pragma once

#include <memory>

#include "platform/keyboard.hpp"
#include "platform/text_screen.hpp"

namespace tevlan {

class LineModeStreamCalls;
class StreamCalls;
class TerminalSession;

class TerminalConsole {
 public:
  // Open reaches the terminal, reads what it can do, sets its mode, and makes the screen and
  // the keyboard on it, in that order. It throws std::system_error when the terminal the run
  // needs refuses the run's mode, and gives back what it had taken by then.
  static TerminalConsole Open();
  ~TerminalConsole();
  TerminalConsole(TerminalConsole&& other) noexcept;
  TerminalConsole& operator=(TerminalConsole&&) = delete;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  [[nodiscard]] TextScreen& screen() { return *screen_; }
  [[nodiscard]] Keyboard& keyboard() { return *keyboard_; }
  // When the terminal is driven in line mode, a stream that is that terminal is not the
  // console.
  [[nodiscard]] bool line_mode() const { return line_mode_; }
  // These are the calls the standard streams go through where standard output is the terminal
  // in line mode, and null otherwise. They live as long as the console.
  [[nodiscard]] StreamCalls* line_mode_calls() const;

  // Close sends what the screen holds and gives the terminal back. It throws std::system_error
  // when the terminal would not take its settings back. The destructor does the same, silently.
  void Close();

 private:
  TerminalConsole(std::unique_ptr<TerminalSession> terminal, std::unique_ptr<TextScreen> screen,
                  std::unique_ptr<Keyboard> keyboard,
                  std::unique_ptr<LineModeStreamCalls> line_mode_calls, bool line_mode);

  // The session comes before the screen and keyboard on it, so that it outlives them and
  // restores the terminal last.
  std::unique_ptr<TerminalSession> terminal_;
  std::unique_ptr<TextScreen> screen_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<LineModeStreamCalls> line_mode_calls_;
  bool line_mode_;
};

}  // namespace tevlan
