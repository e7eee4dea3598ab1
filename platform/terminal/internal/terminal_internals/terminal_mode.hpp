// SPDX-License-Identifier: MIT

// A terminal mode holds a terminal's settings as the run found them, and the mode the run works in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <system_error>

#include <termios.h>

namespace tevlan {

// The terminal that the run needs would not take the settings the run sets, or would not take back
// the ones it had, so the run cannot go on on it.
class TerminalRefused : public std::system_error {
 public:
  TerminalRefused(int error_number, const char* what)
      : std::system_error(error_number, std::generic_category(), what) {}
};

// This says what becomes of input that the terminal holds and the run has not read, when the
// terminal gets its found settings back.
enum class UnreadInput { kDrop, kKeep };

// A wait for keys sets one of these on the keyboard's terminal: every key at once as its bytes, as
// the run's own mode for keys does, or, in line mode, whole lines with the terminal's own editing
// but neither its echo nor its signal keys.
enum class WaitSettings : std::uint8_t { kKeys, kUnechoedLines };

// The run settings say what the run's mode changes on a terminal; what it does not change stays as
// found. Each call names them, as in Enter(fd, {.keys = true, .drawing = true}).
struct RunSettings {
  // With this, every key reaches the program as its bytes at once: there is no line editing, echo,
  // signal key or flow control, and no translation of carriage return and line feed.
  bool keys = false;
  // With this, bytes written go out unchanged.
  bool drawing = false;
};

class TerminalMode {
 public:
  // Enter sets the terminal on `fd` for the run, with `settings`. It gives nothing when `fd` is not
  // a terminal whose settings can be read, and throws TerminalRefused when it is one that refuses
  // the run's settings.
  static std::optional<TerminalMode> Enter(int fd, RunSettings settings);
  // EnterLineMode sets the terminal on `fd` for a run in line mode. Its own line editing, echo and
  // output processing stay as found, and only its signal keys are off, so that Ctrl-C reaches the
  // program as a character of the line.
  static std::optional<TerminalMode> EnterLineMode(int fd);
  // EnterForWait sets the terminal on `fd` for one wait for keys. With `run`, the run's own mode on
  // it, the wait's settings go over that, whose found settings are then the ones a restore puts
  // back; without one, they go over the settings the terminal has now, which are then the found
  // ones. With kDrop the terminal drops what it holds unread as the settings change. It gives
  // nothing when the terminal's settings cannot be read or set, and makes only async-signal-safe
  // calls.
  [[nodiscard]] static std::optional<TerminalMode> EnterForWait(int fd, WaitSettings wait,
                                                                const TerminalMode* run,
                                                                UnreadInput unread) noexcept;

  [[nodiscard]] int fd() const { return fd_; }
  // This counts the input the terminal already held when the run's mode was set. It was typed ahead
  // under the found settings, and converted by them.
  [[nodiscard]] std::size_t queued_at_entry() const { return queued_at_entry_; }
  // This says that under the found settings the terminal turned the carriage return of Enter into a
  // line feed.
  [[nodiscard]] bool found_enter_as_line_feed() const;

  // Restore puts the found settings back. On the keyboard's terminal, with kDrop, input not read by
  // then is discarded in the same step. Settings that are no longer the run's are someone else's
  // (another program that shares the terminal has set its own), so they stay and nothing is
  // dropped. It gives false when the terminal would not take them, and makes only async-signal-safe
  // calls.
  [[nodiscard]] bool Restore(UnreadInput unread) const noexcept;
  // Retake sets the run's settings again and keeps what has been typed meanwhile. It gives false
  // when the terminal would not take them, and makes only async-signal-safe calls.
  [[nodiscard]] bool Retake() noexcept;
  // InForce says that the terminal still has the settings the run last set.
  [[nodiscard]] bool InForce() const noexcept;

 private:
  // A mode just set holds the settings found on `fd` and the run's, set over them.
  struct Entered {
    int fd;
    termios found;
    termios run;
    bool reads_keys;
    std::size_t queued_at_entry = 0;
  };
  explicit TerminalMode(const Entered& entered)
      : fd_(entered.fd),
        found_(entered.found),
        run_(entered.run),
        in_force_(entered.run),
        reads_keys_(entered.reads_keys),
        queued_at_entry_(entered.queued_at_entry) {
    NoteInForce();
  }
  // NoteInForce keeps what the terminal made of the run's settings, because a driver may round or
  // force some of them.
  void NoteInForce() noexcept;

  int fd_;
  termios found_;
  termios run_;
  termios in_force_;
  bool reads_keys_;
  std::size_t queued_at_entry_;
};

}  // namespace tevlan
