// SPDX-License-Identifier: MIT

// This is the keyboard's terminal as a wait for keys needs it. A run that draws nothing on its
// terminal holds it only while it waits for a key there, so each wait takes it and gives it
// back.
#pragma once

#include <optional>

#include "terminal_mode.hpp"

namespace tevlan {

class KeyWaitTerminal {
 public:
  // BeginWait sets the terminal for a wait for keys, until EndWait. It gives false when the
  // terminal cannot serve the wait (it refuses its settings, or the run's job may not read it),
  // and the wait then ends at once.
  [[nodiscard]] virtual bool BeginWait() = 0;
  // EndWait gives back what BeginWait took. It is called after every BeginWait, also a false
  // one.
  virtual void EndWait() noexcept = 0;
  // DropUnread drops what the terminal holds and the run has not read. It does so at once where
  // the run holds the terminal, and otherwise when the next wait takes it, so that the terminal
  // is not touched between.
  virtual void DropUnread() noexcept = 0;

 protected:
  ~KeyWaitTerminal() = default;
};

// A turn holds the terminal for one wait, for as long as it lives.
class KeyWaitTurn {
 public:
  explicit KeyWaitTurn(KeyWaitTerminal& terminal)
      : terminal_(terminal), served_(terminal.BeginWait()) {}
  ~KeyWaitTurn() { terminal_.EndWait(); }
  KeyWaitTurn(const KeyWaitTurn&) = delete;
  KeyWaitTurn& operator=(const KeyWaitTurn&) = delete;

  [[nodiscard]] bool served() const { return served_; }

 private:
  KeyWaitTerminal& terminal_;
  bool served_;
};

// Nobody else manages this terminal. Without `wait`, its owner has set it for the keys already,
// and a wait changes nothing; with it, each wait sets it so and puts back what it found.
class StandaloneKeyWaits final : public KeyWaitTerminal {
 public:
  explicit StandaloneKeyWaits(int fd, std::optional<WaitSettings> wait = std::nullopt)
      : fd_(fd), wait_(wait) {}

  bool BeginWait() override;
  void EndWait() noexcept override;
  void DropUnread() noexcept override;

 private:
  int fd_;
  std::optional<WaitSettings> wait_;
  std::optional<TerminalMode> taken_;
};

}  // namespace tevlan
