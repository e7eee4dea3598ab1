// SPDX-License-Identifier: MIT

// The terminal signals handle the signals that concern a terminal in the run's mode.
//
// - A signal that ends the process by default (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, the
//   timers, SIGXCPU, the real-time signals and the rest, SIGPIPE and SIGXFSZ apart) gives the
//   terminal back before the process ends as the signal would have ended it. The faults
//   (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP) do the same, but only where
//   nobody has installed a handler of their own, as a sanitizer's run-time does.
// - A stop (SIGTSTP, and SIGTTIN or SIGTTOU when the process uses the terminal from the
//   background) lends the terminal back as it was found, then stops the process; SIGCONT takes
//   it again for the run when the process is in the terminal's foreground, so that the screen
//   draws itself anew.
// - A change of size (SIGWINCH) is noted for the screen's next flush.
//
// The handlers run on an alternate signal stack, so that a stack overflow, too, gives the
// terminal back before the process ends by SIGSEGV.
//
// In the run's mode the terminal sends none of these for its keys, because Ctrl-C and Ctrl-Z are
// keys of the line editor.
#pragma once

#include <array>
#include <bitset>

#include <signal.h>

#include "alternate_signal_stack.hpp"
#include "signalled_terminal.hpp"

namespace tevlan {

class TerminalSignals {
 public:
  TerminalSignals() = default;
  ~TerminalSignals() { Release(); }
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Route sends the signals to `terminal` from now on, one terminal at a time. A signal that the
  // run was started to ignore stays ignored.
  void Route(SignalledTerminal& terminal);
  // Release puts back the handlers found at Route, and a signal that came meanwhile is delivered to
  // them.
  void Release() noexcept;

  // Held holds off, from construction to destruction, the signals whose handlers may work on the
  // terminal at any moment, so that the program's work on the terminal and a handler's never
  // interleave. The faults are never held (a fault under a held signal would end the process
  // without a restore), nor are SIGTTIN and SIGTTOU: they come from the run's own use of the
  // terminal while in the background, and held they would let that use go through.
  class Held {
   public:
    Held() noexcept;
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    sigset_t previous_{};
  };

 private:
  SignalledTerminal* terminal_ = nullptr;
  // Each entry is read only after Route has filled it and replaced that signal's handler.
  std::array<struct sigaction, NSIG> found_;
  std::bitset<NSIG> replaced_;
  AlternateSignalStack stack_;
};

}  // namespace tevlan
