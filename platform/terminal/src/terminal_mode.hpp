// A terminal's settings as the run found them, and the mode the run works in.
#pragma once

#include <cstddef>
#include <optional>
#include <system_error>

#include <termios.h>

namespace tevlan {

// The terminal that the run needs would not take the settings the run sets, or would not take
// back the ones it had: the run cannot go on on it.
class TerminalRefused : public std::system_error {
 public:
  TerminalRefused(int error_number, const char* what)
      : std::system_error(error_number, std::generic_category(), what) {}
};

// What becomes of input that the terminal holds and the run has not read, when the terminal
// gets its found settings back.
enum class UnreadInput { kDrop, kKeep };

class TerminalMode {
 public:
  // Sets the terminal on `fd` for the run: with `keys`, every key reaches the program as its
  // bytes at once (no line editing, echo, signal keys or flow control, no translation of
  // carriage return and line feed); with `drawing`, bytes written go out unchanged. Nothing
  // when `fd` is not a terminal whose settings can be read; TerminalRefused when it is one
  // that refuses the run's settings.
  static std::optional<TerminalMode> Enter(int fd, bool keys, bool drawing);
  // Sets the terminal on `fd` for a run in line mode: its own line editing, echo and output
  // processing stay as found, only its signal keys are off, so that Ctrl-C reaches the program
  // as a character of the line.
  static std::optional<TerminalMode> EnterLineMode(int fd);

  [[nodiscard]] int fd() const { return fd_; }
  // Input the terminal already held when the run's mode was set: typed ahead under the found
  // settings, and converted by them.
  [[nodiscard]] std::size_t queued_at_entry() const { return queued_at_entry_; }
  // Under the found settings the terminal turned the carriage return of Enter into a line feed.
  [[nodiscard]] bool found_enter_as_line_feed() const;

  // Puts the found settings back; on the keyboard's terminal, with kDrop, input not read by
  // then is discarded in the same step. False when the terminal would not take them.
  // Only async-signal-safe calls.
  [[nodiscard]] bool Restore(UnreadInput unread) const noexcept;
  // Sets the run's settings again, keeping what has been typed meanwhile. False when the
  // terminal would not take them. Only async-signal-safe calls.
  [[nodiscard]] bool Retake() const noexcept;

 private:
  TerminalMode(int fd, const termios& found, const termios& run, bool reads_keys,
               std::size_t queued_at_entry)
      : fd_(fd),
        found_(found),
        run_(run),
        reads_keys_(reads_keys),
        queued_at_entry_(queued_at_entry) {}

  int fd_;
  termios found_;
  termios run_;
  bool reads_keys_;
  std::size_t queued_at_entry_;
};

}  // namespace tevlan
