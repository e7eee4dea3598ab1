// A terminal's settings as the run found them, and the mode the run works in.
#pragma once

#include <cstddef>
#include <cstdint>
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

// What a wait for keys sets on the keyboard's terminal: every key at once as its bytes, as
// the run's own mode for keys does; or, in line mode, whole lines with the terminal's own
// editing but neither its echo nor its signal keys.
enum class WaitSettings : std::uint8_t { kKeys, kUnechoedLines };

// What the run's mode changes on a terminal; what it does not change stays as found. Named at
// each call, as in Enter(fd, {.keys = true, .drawing = true}).
struct RunSettings {
  // Every key reaches the program as its bytes at once: no line editing, echo, signal keys
  // or flow control, no translation of carriage return and line feed.
  bool keys = false;
  // Bytes written go out unchanged.
  bool drawing = false;
};

class TerminalMode {
 public:
  // Sets the terminal on `fd` for the run, with `settings`. Nothing when `fd` is not a
  // terminal whose settings can be read; TerminalRefused when it is one that refuses the
  // run's settings.
  static std::optional<TerminalMode> Enter(int fd, RunSettings settings);
  // Sets the terminal on `fd` for a run in line mode: its own line editing, echo and output
  // processing stay as found, only its signal keys are off, so that Ctrl-C reaches the program
  // as a character of the line.
  static std::optional<TerminalMode> EnterLineMode(int fd);
  // Sets the terminal on `fd` for one wait for keys: over `run`, the run's own mode on it,
  // whose found settings are then the ones a restore puts back; without one, over the
  // settings the terminal has now, which are then the found ones. With kDrop the terminal
  // drops what it holds unread as the settings change. Nothing when the terminal's settings
  // cannot be read or set. Only async-signal-safe calls.
  [[nodiscard]] static std::optional<TerminalMode> EnterForWait(int fd, WaitSettings wait,
                                                                const TerminalMode* run,
                                                                UnreadInput unread) noexcept;

  [[nodiscard]] int fd() const { return fd_; }
  // Input the terminal already held when the run's mode was set: typed ahead under the found
  // settings, and converted by them.
  [[nodiscard]] std::size_t queued_at_entry() const { return queued_at_entry_; }
  // Under the found settings the terminal turned the carriage return of Enter into a line feed.
  [[nodiscard]] bool found_enter_as_line_feed() const;

  // Puts the found settings back; on the keyboard's terminal, with kDrop, input not read by
  // then is discarded in the same step. Settings that are no longer the run's are someone
  // else's (another program that shares the terminal has set its own), and stay with
  // nothing dropped. False when the terminal would not take them. Only async-signal-safe
  // calls.
  [[nodiscard]] bool Restore(UnreadInput unread) const noexcept;
  // Sets the run's settings again, keeping what has been typed meanwhile. False when the
  // terminal would not take them. Only async-signal-safe calls.
  [[nodiscard]] bool Retake() noexcept;
  // The terminal still has the settings the run last set.
  [[nodiscard]] bool InForce() const noexcept;

 private:
  // A mode just set: the settings found on `fd` and the run's, set over them.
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
  // What the terminal made of the run's settings: a driver may round or force some of them.
  void NoteInForce() noexcept;

  int fd_;
  termios found_;
  termios run_;
  termios in_force_;
  bool reads_keys_;
  std::size_t queued_at_entry_;
};

}  // namespace tevlan
