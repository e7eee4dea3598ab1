// The signals that concern a terminal in the run's mode: a request to end (SIGTERM, SIGHUP,
// SIGQUIT) gives the terminal back before the process ends as the signal would have ended it,
// and a change of size (SIGWINCH) is noted for the screen's next flush.
//
// SIGINT and SIGTSTP need nothing: in the run's mode the terminal sends no signal for its keys.
#pragma once

#include <array>

#include <signal.h>

namespace tevlan {

class TerminalSession;

class TerminalSignals {
 public:
  TerminalSignals() = default;
  ~TerminalSignals() { Release(); }
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Routes the signals to `session` from now on. A request to end that the run was started
  // to ignore stays ignored. One session at a time.
  void Route(TerminalSession& session);
  // The handlers found at Route are back; a signal that came meanwhile is delivered to them.
  void Release() noexcept;

  // Holds the signals off from construction to destruction, so that work on the terminal
  // from the program and from a handler never interleave.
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
  static constexpr std::array<int, 4> kRouted = {SIGTERM, SIGHUP, SIGQUIT, SIGWINCH};

  TerminalSession* session_ = nullptr;
  std::array<struct sigaction, kRouted.size()> found_{};
  std::array<bool, kRouted.size()> replaced_{};
};

}  // namespace tevlan
