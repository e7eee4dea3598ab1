// SPDX-License-Identifier: MIT

// The terminal session holds the terminal of a run: which file descriptors reach it, its mode for
// the run, and the one restore that gives it back as it was found.
//
// Keys are read from standard input when it is a terminal, else from standard output's
// terminal, else from the process's controlling terminal. The screen is drawn only on the
// terminal of standard input or output, so a run with both redirected draws on nothing but
// can still wait for a key at the terminal it was started from.
//
// Where the run reads no answers from its terminal and draws nothing on it (both streams
// redirected, or in line mode with standard input redirected), the terminal serves only the key
// waits. Its settings are the run's only while one waits, and as found in between, so that its
// signal keys and other programs act on it as usual.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "key_wait_terminal.hpp"
#include "signalled_terminal.hpp"
#include "terminal_mode.hpp"
#include "terminal_signals.hpp"

namespace tevlan {

// The display state keeps what the screen has changed on the terminal beyond its cells, for the
// restore to undo, and whether the terminal has changed its size since the screen last looked. It
// is atomic so that a signal handler may read and set it.
struct TerminalDisplayState {
  std::atomic<bool> size_changed{false};
  // The terminal was given back and taken again (a stop and a continue), so what it shows is no
  // longer the screen's, which must draw everything anew at its next flush.
  std::atomic<bool> redraw_needed{false};
  // From a stop until the terminal is taken back (also while continued in the background) the
  // terminal is the shell's, so nothing may be drawn on it.
  std::atomic<bool> lent{false};

  // The restore bytes give the terminal back what the screen changed beyond its cells (cursor shape
  // and visibility, scrolling region); the screen composes them from the terminal's entry. They are
  // set only while the signals are held, so that a handler never reads them half written, and bytes
  // beyond the room are dropped.
  void SetRestoreBytes(std::string_view bytes) {
    restore_length = std::min(bytes.size(), restore_bytes.size());
    std::copy_n(bytes.begin(), restore_length, restore_bytes.begin());
  }
  [[nodiscard]] std::string_view RestoreBytes() const {
    return {restore_bytes.data(), restore_length};
  }
  std::array<char, 256> restore_bytes{};
  std::size_t restore_length = 0;
};
// A handler may touch these only where their operations take no lock. Where the processor has
// no atomic instructions (32-bit ARM before version 6) they go through the kernel's helpers,
// which take none either, but the compiler calls them only "sometimes lock-free"; so this refuses
// a target where they never are, and a test asks the running program for the rest.
static_assert(ATOMIC_BOOL_LOCK_FREE != 0, "a signal handler needs lock-free flags");

class OwnedDescriptor {
 public:
  OwnedDescriptor() = default;
  explicit OwnedDescriptor(int fd) : fd_(fd) {}
  ~OwnedDescriptor();
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept;

  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_ = -1;
};

// The reached terminal is the terminal a run reaches, found before the run's use of it is known, so
// nothing is sent to it and its settings are as found. Where both streams are redirected it is the
// controlling terminal, opened for the key waits.
class ReachedTerminal {
 public:
  // Find gives nothing when the run reaches no terminal at all. It throws TerminalRefused when
  // standard output is a terminal that cannot be written, because whatever the run wrote would be
  // lost without a word.
  static std::optional<ReachedTerminal> Find();

 private:
  friend class TerminalSession;
  // This says which of the standard streams are the terminal; at least one is.
  struct StreamsOnTerminal {
    bool input;
    bool output;
  };
  explicit ReachedTerminal(StreamsOnTerminal streams)
      : input_is_terminal_(streams.input), output_is_terminal_(streams.output) {}
  // When neither stream is the terminal, the controlling terminal is opened for the key waits.
  explicit ReachedTerminal(OwnedDescriptor controlling) : controlling_(std::move(controlling)) {}

  bool input_is_terminal_ = false;
  bool output_is_terminal_ = false;
  OwnedDescriptor controlling_;
};

// The use says how the run drives its terminal. It is either a screen that the run draws on, with
// its keys read one by one, or, on a terminal that cannot place its cursor, line mode, in which
// nothing is drawn and the keys are read through the terminal's own line editing.
enum class TerminalUse : bool { kScreen, kLines };

class TerminalSession final : public KeyWaitTerminal, public SignalledTerminal {
  struct OpenOnly {
    explicit OpenOnly() = default;
  };

 public:
  // Open sets the reached terminal's mode for the run's `use`. From then until the restore a signal
  // that ends the process restores first, and a stop lends the terminal back until the process
  // continues. Open gives nothing when none of the terminal's descriptors takes a mode. It throws
  // TerminalRefused when the terminal of standard input or output, which the run draws on or reads
  // its keys from, refuses the run's mode. A terminal that serves only the key waits is left as
  // found here, because each wait takes it (BeginWait).
  static std::unique_ptr<TerminalSession> Open(ReachedTerminal reached, TerminalUse use);
  // This Open takes both steps at once, for a use known beforehand. It gives nothing when the run
  // reaches no terminal.
  static std::unique_ptr<TerminalSession> Open(TerminalUse use = TerminalUse::kScreen);
  explicit TerminalSession(OpenOnly) {}

  // The destructor restores the terminal, if Close has not.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // key_fd gives the descriptor keys are read from, if the run has a keyboard.
  [[nodiscard]] std::optional<int> key_fd() const;
  // screen_fd gives the descriptor the screen is drawn on, if the run draws.
  [[nodiscard]] std::optional<int> screen_fd() const;
  // When keyboard and screen are one terminal, an answer to a question sent on the screen comes
  // back among the keys.
  [[nodiscard]] bool KeysAndScreenShareTerminal() const { return one_terminal_; }
  [[nodiscard]] TerminalDisplayState& display_state() { return display_state_; }
  // These say how many bytes the keyboard's terminal held when the run's mode was set, and whether
  // the terminal's found settings had turned Enter into a line feed in them.
  [[nodiscard]] std::size_t queued_at_entry() const;
  [[nodiscard]] bool typed_ahead_enter_as_line_feed() const;

  // Close gives the terminal back its cursor, scrolling region and settings, and drops the input
  // that the run did not read. It runs once, and later calls do nothing. It throws TerminalRefused
  // when the terminal would not take its settings back.
  void Close();

  // Where the terminal serves only the key waits, a key wait takes it (a job in the background is
  // first stopped by the terminal, as any job that reads it, until it is in the foreground) and
  // gives back what it found. In line mode the echo is off while it waits. A terminal that refuses
  // the wait's settings does not serve it.
  bool BeginWait() override;
  void EndWait() noexcept override;
  void DropUnread() noexcept override;

  // The restore for good is the one Close makes. A lent terminal gets back the settings it was
  // found with, and is marked as lent in the display state until it is taken back.
  void RestoreFromSignal() noexcept override;
  void LendFromSignal() noexcept override;
  void TakeBackFromSignal() noexcept override;
  void NoteResizeFromSignal() noexcept override;

 private:
  // The hold says who has the terminal's settings: not yet set, the run's, lent back for a stop,
  // given back for good, or, where the terminal serves only the key waits, as found between them.
  enum class Hold : std::uint8_t { kOpening, kTaken, kLent, kGivenBack, kAsFound };
  static_assert(sizeof(Hold) == 1 && ATOMIC_CHAR_LOCK_FREE != 0,
                "a signal handler needs a lock-free hold");

  void Choose(ReachedTerminal reached, TerminalUse use);
  void EnterModes();
  // Finish gives the error that kept the terminal from taking its settings back, or 0.
  [[nodiscard]] int Finish() noexcept;
  // The terminal is given back at the end of the run, or from a signal handler, which may have cut
  // a control sequence of the screen's short.
  enum class GivingBack : bool { kAtTheEnd, kFromSignal };
  // GiveBack says whether the terminal took its settings back.
  [[nodiscard]] bool GiveBack(GivingBack when) noexcept;
  [[noreturn]] void EndForRefusalFromSignal() noexcept;
  void SendRestoreBytes(GivingBack when) const noexcept;
  [[nodiscard]] bool RestoreModes(UnreadInput unread) const noexcept;
  [[nodiscard]] bool InForeground() const noexcept;
  // WaitChanges says how a key wait sets the keyboard's terminal beyond the run's mode, if at all.
  [[nodiscard]] std::optional<WaitSettings> WaitChanges() const noexcept;
  // TakeForWait sets the wait's settings now, with only async-signal-safe calls.
  [[nodiscard]] bool TakeForWait(UnreadInput unread) noexcept;
  // KeysInForce gives the mode whose settings the keyboard's terminal has: a wait's, or the run's.
  [[nodiscard]] const TerminalMode* KeysInForce() const noexcept;

  OwnedDescriptor opened_for_keys_;
  OwnedDescriptor opened_for_screen_;
  TerminalUse use_ = TerminalUse::kScreen;
  int key_fd_ = -1;
  int screen_fd_ = -1;
  std::optional<TerminalMode> key_mode_;
  std::optional<TerminalMode> screen_mode_;  // only when the screen is another terminal
  bool one_terminal_ = false;
  // These are the settings of the key wait under way, taken or lent for a stop.
  std::optional<TerminalMode> wait_mode_;
  // When answers are not read from the terminal nor the screen drawn on it, the run takes the
  // terminal only for its key waits.
  bool taken_for_waits_only_ = false;
  TerminalDisplayState display_state_;
  std::atomic<Hold> hold_{Hold::kOpening};
  // This is set from BeginWait to EndWait.
  std::atomic<bool> waiting_{false};
  // This is set when input is to be dropped as the next wait takes the terminal.
  bool drop_at_next_wait_ = false;
  TerminalSignals signals_;
};

}  // namespace tevlan
