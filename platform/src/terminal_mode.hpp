// A terminal's settings as the run found them, and the mode the run works in.
#pragma once

#include <cstddef>
#include <optional>

#include <termios.h>

namespace tevlan {

class TerminalMode {
 public:
  // Sets the terminal on `fd` for the run: with `keys`, every key reaches the program as its
  // bytes at once (no line editing, echo, signal keys or flow control, no translation of
  // carriage return and line feed); with `drawing`, bytes written go out unchanged. Nothing
  // when `fd` is not a terminal whose settings can be read and set.
  static std::optional<TerminalMode> Enter(int fd, bool keys, bool drawing);
  // Sets the terminal on `fd` for a run in line mode: its own line editing, echo and output
  // processing stay as found, only its signal keys are off, so that Ctrl-C reaches the program
  // as a character of the line.
  static std::optional<TerminalMode> EnterLineMode(int fd);

  // Input the terminal already held when the run's mode was set: typed ahead under the found
  // settings, and converted by them.
  [[nodiscard]] std::size_t queued_at_entry() const { return queued_at_entry_; }
  // Under the found settings the terminal turned the carriage return of Enter into a line feed.
  [[nodiscard]] bool found_enter_as_line_feed() const;

  // Puts the found settings back; on the keyboard's terminal, input not read by then is
  // discarded in the same step. Only async-signal-safe calls.
  void Restore() const noexcept;

 private:
  TerminalMode(int fd, const termios& found, bool reads_keys, std::size_t queued_at_entry)
      : fd_(fd), found_(found), reads_keys_(reads_keys), queued_at_entry_(queued_at_entry) {}

  int fd_;
  termios found_;
  bool reads_keys_;
  std::size_t queued_at_entry_;
};

}  // namespace tevlan
